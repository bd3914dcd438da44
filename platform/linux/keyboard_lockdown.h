#pragma once
// The keyboard lockdown on the desktop the game runs on, and whether it holds.
// On X11 it is the window's keyboard grab. Under GNOME the game stays an
// Xwayland client: its grab holds there when mutter has read that the window
// may grab (_XWAYLAND_MAY_GRAB_KEYBOARD) before it judges the grab, which it
// does once, as Xwayland asks for it. The program takes its grab only after
// mutter has answered a question sent after that message, and counts the
// lockdown in force only then. Another Wayland compositor gets
// SDL's own Wayland driver, and the lockdown is a keyboard-shortcuts inhibitor
// on the game's surface, made here rather than by SDL, since only the
// inhibitor's own events say whether the compositor granted it.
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
    void focusLost();
    // The window is mapped: under GNOME it says it may grab as soon as mutter
    // manages it, whether or not the keyboard is locked yet.
    void shown();
    // An event of the window system, passed on by SDL: under GNOME, mutter's
    // answer and the window manager's mark on the window come this way.
    void windowSystemEvent(const SDL_SysWMmsg& message);
    // Something asked for does not hold and no event will say when it might
    // (another client holds the keyboard, nobody answered for the window
    // manager): retry() asks again, at the pace of the window's loop.
    bool wantsRetry() const;
    void retry();
    KeyLockdown state();
    void reported();

    struct Wayland;

private:
    enum class Mode { X11, XwaylandGranted, XwaylandRefused, WaylandInhibitor, Unsupported };
    void grabX11();
    void askMayGrab();

    SDL_Window* window_;
    Mode mode_ = Mode::Unsupported;
    bool locked_ = false;
    bool focused_ = false;
    bool focusLost_ = false;
    // The X server gave the grab taken last, after mutter had read the permission under GNOME.
    bool x11Grabbed_ = false;
    // GNOME: mutter manages the window (it has put its WM_STATE on it).
    bool managed_ = false;
    // GNOME: questions to the window manager sent and not yet answered.
    int questionsOpen_ = 0;
    // GNOME: mutter answered a question sent after the permission, so it had
    // read the permission, for the window it manages now, before any grab
    // taken since; such a grab holds its shortcuts back.
    bool mayGrabRead_ = false;
    std::unique_ptr<Wayland> wayland_;
};

} // namespace tg
