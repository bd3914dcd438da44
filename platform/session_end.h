#pragma once
// The end of the user's session (a logout, a shutdown) and a close asked from
// outside the game reach it as its own shutdown, so the child's results are
// saved as by Exit. On Linux SDL turns SIGTERM and SIGINT into its quit event
// and a hang-up is passed on as SIGTERM. On Windows the system's end-of-session
// messages and a WM_CLOSE the game did not ask for (the task manager's End
// task) run the shutdown before the message is answered: once it is, the
// system may end the process at any moment.
#include <functional>

namespace tg {

class SessionEndWatch {
public:
    SessionEndWatch();
    ~SessionEndWatch();
    SessionEndWatch(const SessionEndWatch&) = delete;
    SessionEndWatch& operator=(const SessionEndWatch&) = delete;

    // What runs the game's shutdown to its end on the game's thread, where the
    // system waits for it; none once the game's windows are gone.
    void endWith(std::function<void()> endNow);

private:
    std::function<void()> endNow_;
};

} // namespace tg
