// Measures the real program on the SDL backend: the time from start to the
// first frame presented, and what an idle second costs (loop wake-ups and CPU).
// Run it under a real or virtual display, e.g.
//   xvfb-run -a -s "-screen 0 1024x768x24" build/bench/loop_bench startup 20
//   xvfb-run -a -s "-screen 0 1024x768x24" build/bench/loop_bench idle 10
#include "app/program.h"
#include "platform/sdl/mixer_sound.h"
#include "platform/sdl/sdl_backend.h"
#include "tests/harness.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Passes everything to the real backend, counting wake-ups and ending the
// program once its measuring time is over.
class MeasuringBackend : public tg::ui::Backend {
public:
    MeasuringBackend(tg::SdlBackend& real, const tg::Clock& clock, Clock::time_point start, std::uint64_t idleMs)
        : real_(real), clock_(clock), start_(start), idleMs_(idleMs) {}

    // Startup runs end at the first wait after a frame. Idle runs open their span at that wait,
    // pass waits on to the real backend and answer Quit once the span is over.
    std::optional<tg::ui::InputEvent> waitEvent(std::optional<std::uint64_t> deadline) override
    {
        // A span of 0 is startup mode: the real backend's wait is never reached once a frame has
        // been shown.
        if (firstFrame_ && idleMs_ == 0)
            return tg::ui::InputEvent{.kind = tg::ui::InputEvent::Kind::Quit};
        // The span opens at the first wait after the first frame, so the work done between
        // presenting and that wait stays out of the idle figures.
        if (firstFrame_ && !idleStart_) {
            idleStart_ = clock_.monotonicMs();
            cpuAtIdleStart_ = cpuSeconds();
        }
        // The loop's own deadline, or the end of the measured span, whichever is first.
        const std::uint64_t end = *idleStart_ + idleMs_;
        // Tested before each wait, so a steady stream of events cannot carry the run past its
        // span.
        if (clock_.monotonicMs() >= end)
            return tg::ui::InputEvent{.kind = tg::ui::InputEvent::Kind::Quit};
        // With a span ending at 15000, a deadline of 5600 waits until 5600, while one of 20000, or
        // none, waits until 15000.
        auto event = real_.waitEvent(deadline ? std::min(*deadline, end) : end);
        // A return with an event and one at a deadline count alike.
        ++wakeUps_;
        return event;
    }
    void present(tg::ui::Application& app) override
    {
        // The clock is read after the real backend has presented, so the cost of presenting is
        // part of the time. Later frames leave the first figure as it is.
        real_.present(app);
        if (!firstFrame_)
            firstFrame_ = Clock::now() - start_;
    }
    void messageShown(const std::string& title, const std::string& text) override { real_.messageShown(title, text); }
    tg::ui::Size textSize(const tg::ui::Font& font, std::string_view text) override { return real_.textSize(font, text); }
    void minimize() override { real_.minimize(); }
    tg::ui::DisplayMode currentDisplayMode() override { return real_.currentDisplayMode(); }
    void changeDisplayMode(const tg::ui::DisplayMode& mode) override { real_.changeDisplayMode(mode); }
    void setScreenSaverAllowed(bool allowed) override { real_.setScreenSaverAllowed(allowed); }
    void setSuspendAllowed(bool allowed) override { real_.setSuspendAllowed(allowed); }

    // User plus system time of the whole process, so the CPU used by threads other than the loop's
    // is counted too.
    static double cpuSeconds()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }

    // Stays empty if the program ends without presenting, which is how main tells a failed start.
    std::optional<Clock::duration> firstFrame_;
    // In milliseconds of clock_, the scale the deadlines are compared on, not that of the steady
    // clock behind start_.
    std::optional<std::uint64_t> idleStart_;
    double cpuAtIdleStart_ = 0;
    long wakeUps_ = 0;

private:
    tg::SdlBackend& real_;
    const tg::Clock& clock_;
    Clock::time_point start_;
    std::uint64_t idleMs_;
};

double milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "startup";
    // Runs in startup mode, seconds in idle mode. Text that is not a number gives 0 from atoi and
    // is raised to 1, so the divisions and the sample list below never meet a zero.
    const int count = argc > 2 ? std::max(1, std::atoi(argv[2])) : (mode == "idle" ? 10 : 20);
    // An installation made of what the build generated, with the installer's settings.
    const auto store = std::filesystem::temp_directory_path() / "tilegrove-bench" / "settings.db";
    std::filesystem::remove(store);
    {
        // The block closes the store before the program opens the same file.
        tg::SettingsStore settings(store);
        tg::test::writeInstallerSettings(settings, TG_GENERATED_DIR);
    }
    tg::SystemClock clock;

    if (mode == "startup") {
        std::vector<double> samples;
        for (int i = 0; i < count; ++i) {
            // Taken before the backend is built, so its construction counts. The launch of the
            // process itself does not, as every run happens inside this one.
            const auto start = Clock::now();
            tg::SdlBackend real(clock);
            tg::MixerSound sound;
            real.onFirstFramePresented = [&sound] { sound.open(); };
            MeasuringBackend backend(real, clock, start, 0);
            tg::runProgram({backend, clock, store, sound});
            if (!backend.firstFrame_) {
                std::cerr << "the program did not start\n";
                return 1;
            }
            samples.push_back(milliseconds(*backend.firstFrame_));
        }
        std::sort(samples.begin(), samples.end());
        // With 20 sorted samples this takes index 10, the upper of the two middle ones, without
        // averaging.
        std::cout << "start-up to first frame over " << count << " runs: median " << samples[samples.size() / 2]
                  << " ms, min " << samples.front() << " ms, max " << samples.back() << " ms\n";
        return 0;
    }
    if (mode == "idle") {
        const auto start = Clock::now();
        tg::SdlBackend real(clock);
        tg::MixerSound sound;
        real.onFirstFramePresented = [&sound] { sound.open(); };
        MeasuringBackend backend(real, clock, start, static_cast<std::uint64_t>(count) * 1000);
        tg::runProgram({backend, clock, store, sound});
        // Read after the program has returned, so its shutdown is included. 0.05 s over a 10 s
        // span prints as 50 ms and 0.5 %.
        const double cpu = MeasuringBackend::cpuSeconds() - backend.cpuAtIdleStart_;
        std::cout << "idle for " << count << " s: " << backend.wakeUps_ << " loop wake-ups ("
                  << static_cast<double>(backend.wakeUps_) / count << " per second), CPU " << cpu * 1000 << " ms ("
                  << cpu / count * 100 << " % of one core)\n";
        return 0;
    }
    std::cerr << "usage: loop_bench startup|idle [COUNT]\n";
    return 2;
}
