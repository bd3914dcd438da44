#include "platform/sdl/session_end.h"

#include <SDL.h>

#include <utility>

#include <windows.h>

namespace tg {

namespace {

// Alt+F4 and the window menu's Close come as SC_CLOSE before their WM_CLOSE;
// those belong to the game's own close handling (the keyboard guard). Any
// other WM_CLOSE was sent from outside: the task manager's End task, taskkill.
bool closeFromWindow = false;
bool ended = false;

void SDLCALL watchMessage(void* watch, void*, unsigned int message, Uint64 wParam, Sint64)
{
    auto& endNow = *static_cast<std::function<void()>*>(watch);
    switch (message) {
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE)
            closeFromWindow = true;
        return;
    case WM_CLOSE:
        if (std::exchange(closeFromWindow, false))
            return;
        break;
    case WM_ENDSESSION:
        // FALSE: another program refused and the session goes on.
        if (wParam == FALSE)
            return;
        break;
    default:
        return;
    }
    if (endNow && !std::exchange(ended, true))
        endNow();
}

} // namespace

SessionEndWatch::SessionEndWatch()
{
    SDL_SetWindowsMessageHook(watchMessage, &endNow_);
}

SessionEndWatch::~SessionEndWatch()
{
    SDL_SetWindowsMessageHook(nullptr, nullptr);
}

void SessionEndWatch::endWith(std::function<void()> endNow)
{
    endNow_ = std::move(endNow);
}

} // namespace tg
