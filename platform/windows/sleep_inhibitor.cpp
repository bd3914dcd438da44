#include "platform/sleep_inhibitor.h"

#include <SDL.h>

#include <windows.h>

namespace tg {

namespace {

// The thread's execution state is one value, and SDL's screen-saver switch
// sets it too (the display kept on while the screen saver is refused). Each
// call replaces the whole state, so the sleep request names the display's
// part as SDL left it: without it the display could go dark while a parent's
// window shows.
void setExecutionState(bool systemRequired)
{
    EXECUTION_STATE state = ES_CONTINUOUS;
    if (systemRequired)
        state |= ES_SYSTEM_REQUIRED;
    if (!SDL_IsScreenSaverEnabled())
        state |= ES_DISPLAY_REQUIRED;
    SetThreadExecutionState(state);
}

} // namespace

// The request belongs to the thread that made it (the game's) and ends with
// it: the system may sleep again once it is cleared or the thread ends.
struct SleepInhibitor::Hold {
    Hold() { setExecutionState(true); }
    ~Hold() { setExecutionState(false); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
};

SleepInhibitor::SleepInhibitor() = default;

SleepInhibitor::~SleepInhibitor() = default;

void SleepInhibitor::hold()
{
    if (!held())
        hold_ = std::make_unique<Hold>();
}

void SleepInhibitor::release()
{
    hold_.reset();
}

} // namespace tg
