// What the parental lock's wait costs: the real program on the SDL backend
// presses Options with the lock On and then waits for the numbers for a span,
// with the game's clock stopped (nothing to do: the loop should sleep) and
// with it running (one tick a second). Counts the loop's wake-ups and the
// process's CPU time over the span. Run it under a real or virtual display:
//   xvfb-run -a -s "-screen 0 1024x768x24" build/bench/lock_wait_bench stopped 60
//   xvfb-run -a -s "-screen 0 1024x768x24" build/bench/lock_wait_bench running 60
#include "app/main_window.h"
#include "app/program.h"
#include "platform/sdl/mixer_sound.h"
#include "platform/sdl/sdl_backend.h"
#include "tests/harness.h"

#include <sys/resource.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Passes everything to the real backend. Once the first frame is up it hands
// the program the presses that start the wait, lets the start settle, then
// counts wake-ups over the span and ends the program.
class MeasuringBackend : public tg::ui::Backend {
public:
    MeasuringBackend(tg::SdlBackend& real, const tg::Clock& clock, std::deque<std::string> controls, std::uint64_t spanMs)
        : real_(real), clock_(clock), controls_(std::move(controls)), spanMs_(spanMs) {}

    std::optional<tg::ui::InputEvent> waitEvent(std::optional<std::uint64_t> deadline) override
    {
        if (!presented_)
            return real_.waitEvent(deadline);
        if (!controls_.empty() && pending_.empty()) {
            tg::ui::Control& control = *app_->mainWindow()->find(controls_.front());
            controls_.pop_front();
            const tg::ui::Point origin = control.windowOrigin();
            const tg::ui::Point at{origin.x + control.width() / 2, origin.y + control.height() / 2};
            pending_.push_back({.kind = tg::ui::InputEvent::Kind::MouseDown, .at = at});
            pending_.push_back({.kind = tg::ui::InputEvent::Kind::MouseUp, .at = at});
        }
        if (!pending_.empty()) {
            auto event = pending_.front();
            pending_.pop_front();
            return event;
        }
        const std::uint64_t now = clock_.monotonicMs();
        if (!settledAt_) {
            // A second for the window's mapping, exposure and the presses' redraws to pass.
            settledAt_ = now + 1000;
        }
        if (!measureStart_ && now >= *settledAt_) {
            measureStart_ = now;
            cpuAtStart_ = cpuSeconds();
        }
        if (measureStart_ && now >= *measureStart_ + spanMs_) {
            cpuSpent = cpuSeconds() - cpuAtStart_;
            lockWaitedToTheEnd = lockWaiting();
            return tg::ui::InputEvent{.kind = tg::ui::InputEvent::Kind::Quit};
        }
        const std::uint64_t until = measureStart_ ? *measureStart_ + spanMs_ : *settledAt_;
        const bool programsDeadline = deadline && *deadline < until;
        auto event = real_.waitEvent(programsDeadline ? *deadline : until);
        if (measureStart_ && !event && !programsDeadline) {
            // The span is over: measured before anything more is drawn.
            cpuSpent = cpuSeconds() - cpuAtStart_;
            lockWaitedToTheEnd = lockWaiting();
            return tg::ui::InputEvent{.kind = tg::ui::InputEvent::Kind::Quit};
        }
        if (measureStart_)
            ++wakeUps;
        return event;
    }
    void present(tg::ui::Application& app) override
    {
        real_.present(app);
        presented_ = true;
        if (measureStart_)
            ++framesDuringSpan;
        app_ = &app;
    }
    void messageShown(const std::string& title, const std::string& text) override { real_.messageShown(title, text); }
    tg::ui::Size textSize(const tg::ui::Font& font, std::string_view text) override { return real_.textSize(font, text); }
    void minimize() override { real_.minimize(); }
    tg::ui::DisplayMode currentDisplayMode() override { return real_.currentDisplayMode(); }
    void changeDisplayMode(const tg::ui::DisplayMode& mode) override { real_.changeDisplayMode(mode); }
    void setScreenSaverAllowed(bool allowed) override { real_.setScreenSaverAllowed(allowed); }
    void setSuspendAllowed(bool allowed) override { real_.setSuspendAllowed(allowed); }

    // Whether the lock's numbers were still waiting when the span ended.
    bool lockWaiting() const
    {
        auto* main = app_ ? dynamic_cast<tg::TForm1*>(app_->mainWindow()) : nullptr;
        return main && main->get<tg::ui::Label>("lblLock").visible() && main->lockClicks == 0;
    }

    long wakeUps = 0;
    long framesDuringSpan = 0;
    double cpuSpent = 0;
    bool lockWaitedToTheEnd = false;

private:
    tg::SdlBackend& real_;
    const tg::Clock& clock_;
    std::deque<std::string> controls_;
    std::deque<tg::ui::InputEvent> pending_;
    std::uint64_t spanMs_;
    bool presented_ = false;
    std::optional<std::uint64_t> settledAt_;
    std::optional<std::uint64_t> measureStart_;
    double cpuAtStart_ = 0;
    tg::ui::Application* app_ = nullptr;
};

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 60;
    if (mode != "stopped" && mode != "running") {
        std::cerr << "usage: lock_wait_bench stopped|running [SECONDS]\n";
        return 2;
    }
    // An installation made of what the build generated, with the installer's
    // settings: the lock On, its notice off so that the numbers show at once.
    const auto store = std::filesystem::temp_directory_path() / "tilegrove-lock-bench" / "settings.db";
    std::filesystem::remove(store);
    {
        tg::SettingsStore settings(store);
        tg::test::writeInstallerSettings(settings, TG_GENERATED_DIR);
        tg::RegistryKey key(settings, tg::settingsKey);
        key.writeInteger("Warning", 0);
        key.close();
    }
    tg::SystemClock clock;
    tg::SdlBackend real(clock);
    tg::MixerSound sound;
    real.onFirstFramePresented = [&sound] { sound.open(); };
    // A card turned starts the clock; Options starts the lock's wait.
    std::deque<std::string> controls;
    if (mode == "running")
        controls.push_back("img4_1");
    controls.push_back("imgOptions");
    MeasuringBackend backend(real, clock, controls, static_cast<std::uint64_t>(seconds) * 1000);
    tg::runProgram({backend, clock, store, sound});
    if (!backend.lockWaitedToTheEnd) {
        std::cerr << "the lock's numbers were not waiting when the span ended\n";
        return 1;
    }
    std::cout << "lock's wait, clock " << mode << ", " << seconds << " s: " << backend.wakeUps << " loop wake-ups ("
              << static_cast<double>(backend.wakeUps) / seconds << " per second), " << backend.framesDuringSpan
              << " frames drawn, CPU " << backend.cpuSpent * 1000 << " ms (" << backend.cpuSpent / seconds * 100
              << " % of one core)\n";
    return 0;
}
