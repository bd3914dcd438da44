#pragma once
// The keyboard lockdown on the desktop the game runs on, and whether it holds.
// On X11 it is the window's keyboard grab. Under GNOME the game stays an
// Xwayland client: its grab holds there once the window has told mutter that
// it may grab (_XWAYLAND_MAY_GRAB_KEYBOARD). Another Wayland compositor gets
// SDL's own Wayland driver, and the lockdown is a keyboard-shortcuts inhibitor
// on the game's surface, made here rather than by SDL, since only the
// inhibitor's own events say whether the compositor granted it.
#include "platform/system_keys.h"

#include <memory>

struct SDL_Window;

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
// Called before SDL_Init.
WaylandDesktop chooseVideoDriver();

class KeyboardLockdown {
public:
    // For the window SDL made with the driver it chose.
    KeyboardLockdown(SDL_Window* window, WaylandDesktop desktop);
    ~KeyboardLockdown();
    KeyboardLockdown(const KeyboardLockdown&) = delete;
    KeyboardLockdown& operator=(const KeyboardLockdown&) = delete;

    void setLocked(bool locked);
    bool locked() const { return locked_; }
    // The window's focus changed: a grab or inhibitor is asked for again on
    // each gain; a loss while locked is remembered for the parent.
    void focusGained();
    // The window is on the screen: under GNOME it says now that it may grab,
    // well before its grab, which mutter would otherwise judge first.
    void shown();
    void focusLost();
    KeyLockdown state();
    void reported();

    struct Wayland;

private:
    enum class Mode { X11, XwaylandGranted, XwaylandRefused, WaylandInhibitor, Unsupported };
    void grabX11();
    void sayMayGrab();

    SDL_Window* window_;
    Mode mode_ = Mode::Unsupported;
    bool locked_ = false;
    bool focused_ = false;
    bool focusLost_ = false;
    bool x11Grabbed_ = false;
    bool mayGrabSaid_ = false;
    std::unique_ptr<Wayland> wayland_;
};

} // namespace tg
