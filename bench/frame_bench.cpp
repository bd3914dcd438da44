// What a frame costs on the real screen, in the program: the real program on
// the SDL backend at the display's size; once its first frame is up, its own
// loop is handed events that draw:
//   - the whole canvas (an exposure: everything is drawn again and sent);
//   - a card turned over (a press on the first card of the board: its
//     rectangle and the tries label are drawn again), New Game between presses.
// Each present is timed (wall and this thread's CPU). Run it under a display:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/frame_bench 40
#include "app/program.h"
#include "platform/sdl/sdl_backend.h"
#include "tests/harness.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Samples {
    std::vector<double> wall;
    std::vector<double> cpu;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Passes everything to the real backend; once the first frame is up it hands
// the loop the events of the series and times the present each one causes.
class FrameBackend : public tg::ui::Backend {
public:
    FrameBackend(tg::SdlBackend& real, int rounds) : real_(real), rounds_(rounds) {}
    void attach(tg::ui::Application& app) { app_ = &app; }

    std::optional<tg::ui::InputEvent> waitEvent(std::optional<std::uint64_t> deadline) override
    {
        if (!started_)
            return real_.waitEvent(deadline);
        if (pending_.empty())
            plan();
        if (pending_.empty())
            return tg::ui::InputEvent{.kind = tg::ui::InputEvent::Kind::Quit};
        auto [event, into] = pending_.front();
        pending_.pop_front();
        timing_ = into;
        return event;
    }
    void present(tg::ui::Application& app) override
    {
        const auto wall = Clock::now();
        const double cpu = threadCpuMs();
        real_.present(app);
        if (timing_) {
            timing_->wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - wall).count());
            timing_->cpu.push_back(threadCpuMs() - cpu);
        }
        timing_ = nullptr;
        started_ = true;
    }
    void messageShown(const std::string& title, const std::string& text) override { real_.messageShown(title, text); }
    tg::ui::Size textSize(const tg::ui::Font& font, std::string_view text) override { return real_.textSize(font, text); }
    void minimize() override { real_.minimize(); }
    tg::ui::DisplayMode currentDisplayMode() override { return real_.currentDisplayMode(); }
    void changeDisplayMode(const tg::ui::DisplayMode& mode) override { real_.changeDisplayMode(mode); }
    void setScreenSaverAllowed(bool allowed) override { real_.setScreenSaverAllowed(allowed); }
    void setSuspendAllowed(bool allowed) override { real_.setSuspendAllowed(allowed); }

    void report() const
    {
        const auto line = [](const char* what, const Samples& s) {
            std::cout << what << ": median " << median(s.wall) << " ms wall, " << median(s.cpu) << " ms CPU over " << s.wall.size()
                      << " frames\n";
        };
        line("whole frame", whole_);
        line("card turned over", card_);
    }

private:
    tg::ui::Point centreOf(const std::string& name) const
    {
        const tg::ui::Control& control = app_->mainWindow()->get<tg::ui::Control>(name);
        const tg::ui::Point origin = control.windowOrigin();
        return {origin.x + control.width() / 2, origin.y + control.height() / 2};
    }

    void plan()
    {
        if (planned_)
            return;
        planned_ = true;
        using Kind = tg::ui::InputEvent::Kind;
        for (int i = 0; i < rounds_; ++i)
            pending_.push_back({{.kind = Kind::Expose}, &whole_});
        const tg::ui::Point card = centreOf("img4_1");
        const tg::ui::Point newGame = centreOf("imgNewGame");
        for (int i = 0; i < rounds_; ++i) {
            pending_.push_back({{.kind = Kind::MouseDown, .at = card}, &card_});
            pending_.push_back({{.kind = Kind::MouseUp, .at = card}, nullptr});
            pending_.push_back({{.kind = Kind::MouseDown, .at = newGame}, nullptr});
            pending_.push_back({{.kind = Kind::MouseUp, .at = newGame}, nullptr});
        }
    }

    tg::SdlBackend& real_;
    int rounds_;
    tg::ui::Application* app_ = nullptr;
    bool started_ = false;
    bool planned_ = false;
    std::deque<std::pair<tg::ui::InputEvent, Samples*>> pending_;
    Samples* timing_ = nullptr;
    Samples whole_;
    Samples card_;
};

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 40;
    // An installation made of what the build generated, with the installer's settings.
    const auto store = std::filesystem::temp_directory_path() / "tilegrove-frame-bench" / "settings.db";
    std::filesystem::remove(store);
    {
        tg::SettingsStore settings(store);
        tg::test::writeInstallerSettings(settings, TG_GENERATED_DIR);
    }
    tg::SystemClock clock;
    tg::SdlBackend real(clock);
    tg::RecordingSound sound;
    FrameBackend backend(real, rounds);
    const int code = tg::runProgram({backend, clock, store, sound, {}, [&](tg::ui::Application& app) { backend.attach(app); }});
    backend.report();
    return code;
}
