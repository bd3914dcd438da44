#include "platform/session_end.h"

#include <csignal>

namespace tg {

namespace {

// SDL turns SIGINT and SIGTERM into a quit event, which the game's loop takes
// as the session's end; a hang-up (the terminal or session going) must save
// the child's results the same way.
void forwardHangup(int)
{
    std::raise(SIGTERM);
}

} // namespace

SessionEndWatch::SessionEndWatch()
{
    std::signal(SIGHUP, forwardHangup);
}

SessionEndWatch::~SessionEndWatch()
{
    std::signal(SIGHUP, SIG_DFL);
}

// The quit event reaches the game's loop itself here: nothing needs to run sooner.
void SessionEndWatch::endWith(std::function<void()> endNow)
{
    endNow_ = std::move(endNow);
}

} // namespace tg
