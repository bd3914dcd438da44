#include "platform/session_end.h"

#include "platform/windows/system_error.h"

#include <SDL.h>

#include <iostream>
#include <utility>

#include <windows.h>

namespace tg {

namespace {

// Alt+F4 and the window menu's Close come as SC_CLOSE before their WM_CLOSE;
// those belong to the game's own close handling (the keyboard guard). Any
// other WM_CLOSE was sent from outside: the task manager's End task, taskkill.
bool closeFromWindow = false;
bool ended = false;
std::function<void()>* activeEndNow = nullptr;
HHOOK sentMessageHook = nullptr;

void watchMessage(unsigned int message, WPARAM wParam)
{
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
    if (activeEndNow && *activeEndNow && !std::exchange(ended, true))
        (*activeEndNow)();
}

// SDL's hook sees only the messages its loop takes from the queue (taskkill's WM_CLOSE).
void SDLCALL watchPostedMessage(void*, void*, unsigned int message, Uint64 wParam, Sint64)
{
    watchMessage(message, static_cast<WPARAM>(wParam));
}

// WM_ENDSESSION and the task manager's WM_CLOSE are sent straight to the window
// procedure, never queued; the session may end as soon as the procedure returns,
// so the shutdown runs here, before it does.
LRESULT CALLBACK watchSentMessage(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION) {
        const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
        watchMessage(sent->message, sent->wParam);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

SessionEndWatch::SessionEndWatch()
{
    activeEndNow = &endNow_;
    SDL_SetWindowsMessageHook(watchPostedMessage, nullptr);
    sentMessageHook = SetWindowsHookExW(WH_CALLWNDPROC, watchSentMessage, nullptr, GetCurrentThreadId());
    if (!sentMessageHook) {
        const std::string reason = systemMessage();
        std::cerr << "Tilegrove: a logoff or shutdown will end the game without saving its settings: the hook for the "
                     "session's end was refused: "
                  << reason << '\n';
    }
}

SessionEndWatch::~SessionEndWatch()
{
    if (sentMessageHook)
        UnhookWindowsHookEx(std::exchange(sentMessageHook, nullptr));
    SDL_SetWindowsMessageHook(nullptr, nullptr);
    activeEndNow = nullptr;
}

void SessionEndWatch::endWith(std::function<void()> endNow)
{
    endNow_ = std::move(endNow);
}

} // namespace tg
