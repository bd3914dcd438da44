#pragma once
// The program entry shared by the real executable and the test harness: it
// builds every window on the backend it is given and runs the event loop.
#include "platform/clock.h"
#include "platform/sound.h"
#include "ui/backend.h"

#include <filesystem>
#include <functional>

namespace tg::ui {
class Application;
}

namespace tg {

struct ProgramServices {
    ui::Backend& backend;
    const Clock& clock;
    std::filesystem::path settingsFile;
    Sound& sound;
    // Told the application once it exists: the harness reaches the windows through it.
    std::function<void(ui::Application&)> started = {};
};

// Always returns 0: the program reports its errors in message boxes.
int runProgram(const ProgramServices& services);

} // namespace tg
