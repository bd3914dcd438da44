#pragma once
// The keyboard lockdown on the desktop the game runs on, and whether it holds:
// what SDL's window needs beyond its own keyboard grab to keep the system's
// key combinations in the game. Each system defines it in its own folder
// (platform/linux: X11, GNOME's Xwayland and the Wayland shortcuts inhibitor;
// platform/windows: SDL's low-level keyboard hook).
#include "platform/system_keys.h"

#include <memory>

struct SDL_Window;
struct SDL_SysWMmsg;

namespace tg {

// What the Wayland compositor, if any, was found to be before SDL started.
struct WaylandDesktop {
    // A compositor answered on WAYLAND_DISPLAY.
    bool present = false;
    // It is mutter (GNOME's compositor).
    bool gnome = false;
};

// Asks the compositor named by WAYLAND_DISPLAY what it is and picks SDL's
// video driver accordingly; SDL_VIDEODRIVER in the environment still wins.
// Called before SDL_Init. Where the system has one video driver, none answers.
WaylandDesktop chooseVideoDriver();

class KeyboardLockdown {
public:
    virtual ~KeyboardLockdown() = default;

    virtual void setLocked(bool locked) = 0;
    virtual bool locked() const = 0;
    // The window's focus changed: the lockdown is asked for again on each
    // gain; a loss while locked is remembered for the parent.
    virtual void focusGained() = 0;
    virtual void focusLost() = 0;
    // The window is mapped.
    virtual void shown() = 0;
    // An event of the window system, passed on by SDL (SDL_SYSWMEVENT).
    virtual void windowSystemEvent(const SDL_SysWMmsg& message) = 0;
    // Something asked for does not hold and no event will say when it might
    // (another client holds the keyboard, nobody answered for the window
    // manager): retry() asks again, at the pace of the window's loop.
    virtual bool wantsRetry() const = 0;
    virtual void retry() = 0;
    virtual KeyLockdown state() = 0;
    // The parent has been told: a focus lost before now is not reported again.
    virtual void reported() = 0;
};

// The lockdown for the window SDL made with the driver it chose.
std::unique_ptr<KeyboardLockdown> makeKeyboardLockdown(SDL_Window* window, WaylandDesktop desktop);

} // namespace tg
