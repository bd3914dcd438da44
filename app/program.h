#pragma once
// The program entry shared by the real executable and the test harness: it
// builds every window on the backend it is given and runs the event loop.
#include "platform/clock.h"
#include "ui/backend.h"

#include <filesystem>

namespace tg {

struct ProgramServices {
    ui::Backend& backend;
    const Clock& clock;
    std::filesystem::path settingsFile;
};

// Always returns 0: the program reports its errors in message boxes.
int runProgram(const ProgramServices& services);

} // namespace tg
