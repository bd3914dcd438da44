#include "platform/windows/keyboard_lockdown.h"

#include <SDL.h>

namespace tg {

VideoDriverChoice chooseVideoDriver()
{
    return {};
}

KeyboardLockdown::KeyboardLockdown(SDL_Window* window, VideoDriverChoice) : window_(window) {}

void KeyboardLockdown::setLocked(bool locked)
{
    locked_ = locked;
    focusLost_ = false;
    SDL_SetWindowKeyboardGrab(window_, locked ? SDL_TRUE : SDL_FALSE);
}

void KeyboardLockdown::focusGained()
{
    focused_ = true;
}

void KeyboardLockdown::focusLost()
{
    focused_ = false;
    if (locked_)
        focusLost_ = true;
}

KeyLockdown KeyboardLockdown::state()
{
    // The hook is there while the window is grabbed and has the focus.
    if (!focused_ || SDL_GetWindowKeyboardGrab(window_) != SDL_TRUE)
        return focusLost_ ? KeyLockdown::FocusLost : KeyLockdown::Refused;
    return focusLost_ ? KeyLockdown::FocusLost : KeyLockdown::InForce;
}

void KeyboardLockdown::reported()
{
    focusLost_ = false;
}

} // namespace tg
