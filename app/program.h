#pragma once
// The program entry shared by the real executable and the test harness: it
// builds every window on the backend it is given and runs the event loop.
#include "platform/clock.h"
#include "platform/shell.h"
#include "platform/sound.h"
#include "platform/system_keys.h"
#include "ui/backend.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace tg::ui {
class Application;
}

namespace tg {

struct ProgramServices {
    ui::Backend& backend;
    const Clock& clock;
    std::filesystem::path settingsFile;
    Sound& sound;
    // The installation folder this program belongs to (app/installation.h): the
    // "InstallPath" of a first start, and of a stored one that holds no packs.
    std::filesystem::path installFolder;
    // Told the application once it exists: the harness reaches the windows through it.
    std::function<void(ui::Application&)> started = {};
    // Where the keyboard lockdown switches the system's key combinations off:
    // the executable's is the SDL window's grab; without a real screen (tests,
    // benches, the screenshot checker) the requests are only recorded.
    std::shared_ptr<SystemKeys> systemKeys = std::make_shared<RecordingSystemKeys>();
    // What opens the help page: the desktop's opener unless a test records it.
    std::shared_ptr<Shell> shell = std::make_shared<DesktopShell>();
    // The family's photo folder of My pictures; empty for none.
    std::filesystem::path picturesFolder = {};
};

// The exit code of a start that failed: a damaged store, a missing or mistyped
// value, a broken installation, no display.
inline constexpr int exitStartFailed = 1;

// Returns 0 after a normal end (Exit, Help, a close request, the session's end)
// and exitStartFailed when the windows could not be built; the error was shown.
int runProgram(const ProgramServices& services);

} // namespace tg
