#pragma once
// Refusing a suspend of the computer while a parent's window is open: a
// "sleep" inhibitor of logind in block mode, taken over the system bus and
// held as the file descriptor logind hands out. Closing it releases the block,
// and so does the end of the process, however it ends.
namespace tg {

class SleepInhibitor {
public:
    SleepInhibitor() = default;
    ~SleepInhibitor();
    SleepInhibitor(const SleepInhibitor&) = delete;
    SleepInhibitor& operator=(const SleepInhibitor&) = delete;

    // Takes the inhibitor unless it is held. Where no logind is reachable (no
    // system bus, a desktop without logind, a container) nothing is held and
    // nothing is reported: the computer then suspends as it would anyway.
    void hold();
    void release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace tg
