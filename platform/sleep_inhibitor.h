#pragma once
// Refusing a suspend of the computer while a parent's window is open. On Linux
// a "sleep" inhibitor of logind in block mode, held as the file descriptor
// logind hands out; on Windows the game thread's execution state asks that
// the system stay awake. Releasing it ends the block, and so does the end of
// the process, however it ends.
#include <memory>

namespace tg {

class SleepInhibitor {
public:
    SleepInhibitor();
    ~SleepInhibitor();
    SleepInhibitor(const SleepInhibitor&) = delete;
    SleepInhibitor& operator=(const SleepInhibitor&) = delete;

    // Takes the inhibitor unless it is held. Where the system offers none (no
    // logind reachable: no system bus, a container) nothing is held and
    // nothing is reported: the computer then suspends as it would anyway.
    // Called from the game's thread, which on Windows owns the request.
    void hold();
    void release();
    bool held() const { return hold_ != nullptr; }

private:
    // What the system handed out, defined by each system's own file.
    struct Hold;
    std::unique_ptr<Hold> hold_;
};

} // namespace tg
