// What hover highlighting costs on the real screen: the program starts on the
// SDL backend and, once its first frame is up, its own loop is fed mouse moves
// that a hand would make: many moves inside a lit button (each should cost
// only the hit test and the flag tests, with nothing loaded and nothing
// drawn), and moves that cross between a button and the bar around it (each a
// change of state: one bitmap loaded and one frame drawn). The time of a move
// is from the loop taking the event to the loop asking for the next one, so it
// holds the dispatch, the loop's own round and any frame drawn.
// Run it under a display, e.g.
//   xvfb-run -a -s "-screen 0 1024x768x24" build/bench/hover_bench
#include "app/main_window.h"
#include "app/program.h"
#include "platform/resources.h"
#include "platform/sdl/sdl_backend.h"
#include "tests/harness.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Series {
    std::string name;
    std::vector<tg::ui::Point> moves;
    std::vector<double> microseconds;
    int presented = 0;
    std::uint64_t loads = 0;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double mean(const std::vector<double>& values)
{
    double sum = 0;
    for (double v : values)
        sum += v;
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

// Passes everything to the real backend; once the first frame is up it hands
// the loop the moves of each series in turn, timing each, then ends the program.
class HoverBackend : public tg::ui::Backend {
public:
    explicit HoverBackend(tg::SdlBackend& real) : real_(real) {}

    void attach(tg::ui::Application& app) { app_ = &app; }

    std::optional<tg::ui::InputEvent> waitEvent(std::optional<std::uint64_t> deadline) override
    {
        if (presented_ == 0)
            return real_.waitEvent(deadline);
        if (series_.empty())
            prepare();
        const auto now = Clock::now();
        if (current_ < series_.size() && next_ > 0)
            series_[current_].microseconds.push_back(std::chrono::duration<double, std::micro>(now - taken_).count());
        while (current_ < series_.size() && next_ == series_[current_].moves.size()) {
            finish(series_[current_]);
            ++current_;
            next_ = 0;
        }
        if (current_ == series_.size())
            return tg::ui::InputEvent{.kind = tg::ui::InputEvent::Kind::Quit};
        if (next_ == 0) {
            presentedAtStart_ = presented_;
            loadsAtStart_ = tg::programGraphicLoads();
        }
        taken_ = Clock::now();
        return tg::ui::InputEvent{.kind = tg::ui::InputEvent::Kind::MouseMove, .at = series_[current_].moves[next_++]};
    }
    void present(tg::ui::Application& app) override
    {
        real_.present(app);
        ++presented_;
    }
    void messageShown(const std::string& title, const std::string& text) override { real_.messageShown(title, text); }
    tg::ui::Size textSize(const tg::ui::Font& font, std::string_view text) override { return real_.textSize(font, text); }
    void minimize() override { real_.minimize(); }
    tg::ui::DisplayMode currentDisplayMode() override { return real_.currentDisplayMode(); }
    void changeDisplayMode(const tg::ui::DisplayMode& mode) override { real_.changeDisplayMode(mode); }
    void setScreenSaverAllowed(bool allowed) override { real_.setScreenSaverAllowed(allowed); }
    void setSuspendAllowed(bool allowed) override { real_.setSuspendAllowed(allowed); }

private:
    void prepare()
    {
        tg::ui::Control& button = app_->mainWindow()->get<tg::ui::Control>("imgNewGame");
        const tg::ui::Point origin = button.windowOrigin();
        const tg::ui::Point centre{origin.x + button.width() / 2, origin.y + button.height() / 2};
        // Left of the buttons and above the board sizes: the left bar itself.
        const tg::ui::Point bar{5, 250};

        std::vector<tg::ui::Point> inside{centre};
        for (int round = 0; round < 20; ++round)
            for (int x = 1; x < button.width() - 1; x += 1)
                inside.push_back({origin.x + x, origin.y + 1 + (x + round) % (button.height() - 2)});
        std::vector<tg::ui::Point> crossing;
        for (int i = 0; i < 400; ++i)
            crossing.push_back(i % 2 == 0 ? bar : centre);
        series_ = {
            {"moves inside the lit New Game button", inside},
            {"moves across New Game's edge (each a change of state)", crossing},
        };
    }

    void finish(Series& series)
    {
        series.presented = presented_ - presentedAtStart_;
        series.loads = tg::programGraphicLoads() - loadsAtStart_;
        // The first move of a series enters the control: it is the series' own change of state.
        std::vector<double> steady(series.microseconds.begin() + 1, series.microseconds.end());
        std::cout << series.name << ": " << series.moves.size() << " moves, " << series.loads << " bitmaps loaded, "
                  << series.presented << " frames drawn; per move after the first: median " << median(steady) << " us, mean "
                  << mean(steady) << " us\n";
        if (&series == &series_.front())
            timeDispatchAlone(series.moves);
    }

    // The same moves handed straight to the dispatch, without the loop's round:
    // the hit test and the move handler's flag tests.
    void timeDispatchAlone(const std::vector<tg::ui::Point>& moves)
    {
        constexpr int rounds = 20;
        const std::uint64_t loads = tg::programGraphicLoads();
        const auto start = Clock::now();
        for (int round = 0; round < rounds; ++round)
            for (const tg::ui::Point& at : moves)
                app_->dispatch({.kind = tg::ui::InputEvent::Kind::MouseMove, .at = at});
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        const std::size_t count = rounds * moves.size();
        std::cout << "  the dispatch alone (hit test and flag tests), " << count << " moves: " << us / static_cast<double>(count)
                  << " us per move, " << tg::programGraphicLoads() - loads << " bitmaps loaded\n";
    }

    tg::SdlBackend& real_;
    tg::ui::Application* app_ = nullptr;
    int presented_ = 0;
    std::vector<Series> series_;
    std::size_t current_ = 0;
    std::size_t next_ = 0;
    Clock::time_point taken_;
    int presentedAtStart_ = 0;
    std::uint64_t loadsAtStart_ = 0;
};

// The bitmap load on its own, without the loop or the drawing.
void timeBitmapLoads()
{
    constexpr int count = 2000;
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i)
        tg::loadProgramGraphic("BITMAP", 117 + i % 2);
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    std::cout << "loading New Game's bitmap (120 x 35) alone: " << us / count << " us\n";
}

} // namespace

int main()
{
    // An installation made of what the build generated, with the installer's settings.
    const auto store = std::filesystem::temp_directory_path() / "tilegrove-hover-bench" / "settings.db";
    std::filesystem::remove(store);
    {
        tg::SettingsStore settings(store);
        tg::test::writeInstallerSettings(settings, TG_GENERATED_DIR);
    }
    timeBitmapLoads();
    tg::SystemClock clock;
    tg::SdlBackend real(clock);
    tg::RecordingSound sound;
    HoverBackend backend(real);
    return tg::runProgram({backend, clock, store, sound, {}, [&](tg::ui::Application& app) { backend.attach(app); }});
}
