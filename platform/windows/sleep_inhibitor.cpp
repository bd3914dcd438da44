#include "platform/sleep_inhibitor.h"

#include <windows.h>

namespace tg {

// The request belongs to the thread that made it (the game's) and ends with
// it: the system may sleep again once it is cleared or the thread ends.
struct SleepInhibitor::Hold {
    Hold() { SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED); }
    ~Hold() { SetThreadExecutionState(ES_CONTINUOUS); }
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
