// What an ending costs while it plays on the real screen: the program starts
// on the SDL backend, shows one ending window modally as a finished board
// would, and counts the frames presented and the CPU used until it closes.
// Ending 8 has the shortest frame times (10 ms). With "all" it shows the
// eight in turn and reports the memory the program holds before and after.
// Run it under a display, e.g.
//   xvfb-run -a -s "-screen 0 1024x768x24" build/bench/ending_play_bench 8
//   xvfb-run -a -s "-screen 0 1024x768x24" build/bench/ending_play_bench all
#include "app/main_window.h"
#include "app/program.h"
#include "platform/sdl/sdl_backend.h"
#include "tests/harness.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// The resident memory now and at its peak, as the kernel counts it.
std::string memory()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    std::string result;
    while (std::getline(status, line))
        if (line.starts_with("VmRSS:") || line.starts_with("VmHWM:"))
            result += (result.empty() ? "" : ", ") + line.substr(0, 6) + " " + line.substr(line.find_first_not_of(" \t", 6));
    return result;
}

// Passes everything to the real backend; once the first frame is up it shows
// the ending from inside the loop, counting the frames, then ends the program.
class EndingBackend : public tg::ui::Backend {
public:
    // Ending 1 to 8, or 0 for all eight in turn.
    EndingBackend(tg::SdlBackend& real, int ending) : real_(real), ending_(ending) {}

    void attach(tg::ui::Application& app) { app_ = &app; }

    std::optional<tg::ui::InputEvent> waitEvent(std::optional<std::uint64_t> deadline) override
    {
        if (!playing_ && presented_ > 0) {
            playing_ = true;
            play();
            return tg::ui::InputEvent{.kind = tg::ui::InputEvent::Kind::Quit};
        }
        return real_.waitEvent(deadline);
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
    void play()
    {
        if (ending_ != 0) {
            play(ending_);
            return;
        }
        std::cout << "before: " << memory() << '\n';
        for (int ending = 1; ending <= 8; ++ending)
            play(ending);
        std::cout << "after all eight: " << memory() << '\n';
    }

    void play(int ending)
    {
        tg::ui::Window& window = *app_->findWindow("TForm" + std::to_string(10 + ending));
        const int before = presented_;
        const double cpu = cpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        window.showModal();
        // The frame after it, as the loop would draw it next.
        present(*app_);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double used = cpuSeconds() - cpu;
        std::cout << window.className() << " showed for " << seconds << " s: " << presented_ - before << " frames presented ("
                  << (presented_ - before) / seconds << " per second), CPU " << used * 1000 << " ms (" << used / seconds * 100
                  << " % of one core); " << memory() << '\n';
    }

    tg::SdlBackend& real_;
    int ending_;
    tg::ui::Application* app_ = nullptr;
    bool playing_ = false;
    int presented_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    const std::string which = argc > 1 ? argv[1] : "8";
    const int ending = which == "all" ? 0 : std::atoi(which.c_str());
    if (which != "all" && (ending < 1 || ending > 8)) {
        std::cerr << "usage: ending_play_bench [1..8|all]\n";
        return 2;
    }
    // An installation made of what the build generated, with the installer's settings.
    const auto store = std::filesystem::temp_directory_path() / "tilegrove-ending-bench" / "settings.db";
    std::filesystem::remove(store);
    {
        tg::SettingsStore settings(store);
        tg::test::writeInstallerSettings(settings, TG_GENERATED_DIR);
    }
    tg::SystemClock clock;
    tg::SdlBackend real(clock);
    tg::RecordingSound sound;
    EndingBackend backend(real, ending);
    return tg::runProgram({backend, clock, store, sound, {}, [&](tg::ui::Application& app) { backend.attach(app); }});
}
