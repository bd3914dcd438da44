// The keyboard lockdown on Windows: SDL's keyboard grab, which SDL makes a
// low-level keyboard hook while the window has the focus. The hook swallows
// the Windows keys, Alt, Tab and Esc before the system acts on them, so
// Alt+Tab, the Windows key, Alt+Esc, Ctrl+Esc and Alt+F4 stay in the game.
// Ctrl+Alt+Del is the system's secure attention sequence: no program can
// hold it back.
#include "platform/keyboard_lockdown.h"

#include <SDL.h>

namespace tg {

namespace {

class WindowsKeyboardLockdown : public KeyboardLockdown {
public:
    explicit WindowsKeyboardLockdown(SDL_Window* window) : window_(window) {}

    void setLocked(bool locked) override
    {
        locked_ = locked;
        focusLost_ = false;
        SDL_SetWindowKeyboardGrab(window_, locked ? SDL_TRUE : SDL_FALSE);
    }
    bool locked() const override { return locked_; }
    // SDL takes the hook at each focus gain and lets it go at each loss; a
    // loss while locked is remembered for the parent.
    void focusGained() override { focused_ = true; }
    void focusLost() override
    {
        focused_ = false;
        if (locked_)
            focusLost_ = true;
    }
    // Windows says nothing the lockdown waits for: the hook holds as soon as
    // it is set, with no window manager to tell and nothing to ask again.
    void shown() override {}
    void windowSystemEvent(const SDL_SysWMmsg&) override {}
    bool wantsRetry() const override { return false; }
    void retry() override {}
    KeyLockdown state() override
    {
        // The hook is there while the window is grabbed and has the focus.
        if (!focused_ || SDL_GetWindowKeyboardGrab(window_) != SDL_TRUE)
            return focusLost_ ? KeyLockdown::FocusLost : KeyLockdown::Refused;
        return focusLost_ ? KeyLockdown::FocusLost : KeyLockdown::InForce;
    }
    void reported() override { focusLost_ = false; }

private:
    SDL_Window* window_;
    bool locked_ = false;
    bool focused_ = false;
    bool focusLost_ = false;
};

} // namespace

// Windows has one video driver and no Wayland: nothing to choose before SDL starts.
WaylandDesktop chooseVideoDriver()
{
    return {};
}

std::unique_ptr<KeyboardLockdown> makeKeyboardLockdown(SDL_Window* window, WaylandDesktop)
{
    return std::make_unique<WindowsKeyboardLockdown>(window);
}

} // namespace tg
