// On X11 the lockdown is the window's keyboard grab. Under GNOME the game stays
// an Xwayland client: its grab holds there when mutter has read that the window
// may grab (_XWAYLAND_MAY_GRAB_KEYBOARD) before it judges the grab, which it
// does once, as Xwayland asks for it. The program takes its grab only after
// mutter has answered a question sent after that message, and counts the
// lockdown in force only then. Another Wayland compositor gets SDL's own
// Wayland driver, and the lockdown is a keyboard-shortcuts inhibitor on the
// game's surface, made here rather than by SDL, since only the inhibitor's
// own events say whether the compositor granted it.
#include "platform/keyboard_lockdown.h"

#include "platform/error.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <wayland-client.h>

#include "keyboard-shortcuts-inhibit-unstable-v1-client-protocol.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace tg {

namespace {

struct Globals {
    bool gnome = false;
};

void noteGlobal(void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t)
{
    // gtk_shell1 is mutter's own: no other compositor offers it.
    if (std::strcmp(interface, "gtk_shell1") == 0)
        static_cast<Globals*>(data)->gnome = true;
}

void ignoreGlobalRemoved(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener probeListener{noteGlobal, ignoreGlobalRemoved};

bool set(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value;
}

} // namespace

WaylandDesktop chooseVideoDriver()
{
    WaylandDesktop desktop;
    // Without WAYLAND_DISPLAY libwayland would try "wayland-0", which is not this session's.
    if (!set("WAYLAND_DISPLAY"))
        return desktop;
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return desktop;
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &probeListener, &globals);
    desktop.present = wl_display_roundtrip(display) >= 0;
    desktop.gnome = desktop.present && globals.gnome;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    if (!desktop.present || set("SDL_VIDEODRIVER"))
        return desktop;
    // GNOME grants an Xwayland client's grab without asking; natively it asks
    // the user first. Elsewhere only the native driver can inhibit shortcuts.
    const bool xwayland = desktop.gnome && set("DISPLAY");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, xwayland ? "x11" : "wayland,x11");
    // SDL's Wayland driver has no window framebuffer of its own: the game's
    // drawing surface there can only be the one SDL keeps in a texture.
    if (!xwayland)
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1", SDL_HINT_OVERRIDE);
    return desktop;
}

class LinuxKeyboardLockdown : public KeyboardLockdown {
public:
    LinuxKeyboardLockdown(SDL_Window* window, WaylandDesktop desktop);
    ~LinuxKeyboardLockdown() override;
    LinuxKeyboardLockdown(const LinuxKeyboardLockdown&) = delete;
    LinuxKeyboardLockdown& operator=(const LinuxKeyboardLockdown&) = delete;

    void setLocked(bool locked) override;
    bool locked() const override { return locked_; }
    void focusGained() override;
    void focusLost() override;
    // Under GNOME the window says it may grab as soon as mutter manages it,
    // whether or not the keyboard is locked yet.
    void shown() override;
    // Under GNOME, mutter's answer and the window manager's mark on the window come this way.
    void windowSystemEvent(const SDL_SysWMmsg& message) override;
    bool wantsRetry() const override;
    void retry() override;
    KeyLockdown state() override;
    void reported() override;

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

struct LinuxKeyboardLockdown::Wayland {
    wl_display* display = nullptr;
    wl_surface* surface = nullptr;
    wl_registry* registry = nullptr;
    wl_seat* seat = nullptr;
    zwp_keyboard_shortcuts_inhibit_manager_v1* manager = nullptr;
    zwp_keyboard_shortcuts_inhibitor_v1* inhibitor = nullptr;
    // The compositor's last word on the inhibitor: it holds the shortcuts back now.
    bool active = false;

    ~Wayland()
    {
        release();
        if (manager)
            zwp_keyboard_shortcuts_inhibit_manager_v1_destroy(manager);
        if (seat)
            wl_seat_destroy(seat);
        if (registry)
            wl_registry_destroy(registry);
        wl_display_flush(display);
    }

    static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t)
    {
        auto& self = *static_cast<Wayland*>(data);
        if (!self.seat && std::strcmp(interface, wl_seat_interface.name) == 0)
            self.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        else if (!self.manager && std::strcmp(interface, zwp_keyboard_shortcuts_inhibit_manager_v1_interface.name) == 0)
            self.manager = static_cast<zwp_keyboard_shortcuts_inhibit_manager_v1*>(
                wl_registry_bind(registry, name, &zwp_keyboard_shortcuts_inhibit_manager_v1_interface, 1));
    }
    static void onActive(void* data, zwp_keyboard_shortcuts_inhibitor_v1*) { static_cast<Wayland*>(data)->active = true; }
    static void onInactive(void* data, zwp_keyboard_shortcuts_inhibitor_v1*) { static_cast<Wayland*>(data)->active = false; }

    // A new inhibitor in place of the old: the compositor answers each one afresh.
    void request()
    {
        static const zwp_keyboard_shortcuts_inhibitor_v1_listener listener{&Wayland::onActive, &Wayland::onInactive};
        release();
        inhibitor = zwp_keyboard_shortcuts_inhibit_manager_v1_inhibit_shortcuts(manager, surface, seat);
        zwp_keyboard_shortcuts_inhibitor_v1_add_listener(inhibitor, &listener, this);
        // A compositor that decides at once (sway) has answered after one round trip; one that asks the user answers later.
        wl_display_roundtrip(display);
    }

    void release()
    {
        active = false;
        if (!inhibitor)
            return;
        zwp_keyboard_shortcuts_inhibitor_v1_destroy(inhibitor);
        inhibitor = nullptr;
        wl_display_flush(display);
    }
};

namespace {

// The window's X display and window, when SDL drives it through X11.
bool x11WindowOf(SDL_Window* window, Display*& display, ::Window& xwindow)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    display = info.info.x11.display;
    xwindow = info.info.x11.window;
    return true;
}

// The property that receives the window manager's answer.
const char* const answerProperty = "_TILEGROVE_MANAGER_ANSWER";

} // namespace

LinuxKeyboardLockdown::LinuxKeyboardLockdown(SDL_Window* window, WaylandDesktop desktop) : window_(window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // Drivers that draw nowhere (offscreen, dummy) have no display to ask: nothing is offered there.
    if (!SDL_GetWindowWMInfo(window, &info))
        return;
    if (info.subsystem == SDL_SYSWM_X11) {
        // An Xwayland client's grab holds only where the compositor honours it: GNOME's does.
        mode_ = !desktop.present ? Mode::X11 : desktop.gnome ? Mode::XwaylandGranted : Mode::XwaylandRefused;
        // mutter's answers and its WM_STATE on the window reach the lockdown as SDL passes X events on.
        if (mode_ == Mode::XwaylandGranted)
            SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    } else if (info.subsystem == SDL_SYSWM_WAYLAND) {
        static const wl_registry_listener listener{&Wayland::global, ignoreGlobalRemoved};
        wayland_ = std::make_unique<Wayland>();
        wayland_->display = info.info.wl.display;
        wayland_->surface = info.info.wl.surface;
        wayland_->registry = wl_display_get_registry(wayland_->display);
        wl_registry_add_listener(wayland_->registry, &listener, wayland_.get());
        if (wl_display_roundtrip(wayland_->display) < 0)
            throw Error("The Wayland compositor did not answer the keyboard lockdown's question for its globals");
        mode_ = wayland_->manager && wayland_->seat ? Mode::WaylandInhibitor : Mode::Unsupported;
    }
}

LinuxKeyboardLockdown::~LinuxKeyboardLockdown() = default;

void LinuxKeyboardLockdown::setLocked(bool locked)
{
    locked_ = locked;
    focusLost_ = false;
    if (mode_ == Mode::WaylandInhibitor) {
        if (locked)
            wayland_->request();
        else
            wayland_->release();
        return;
    }
    // SDL holds its grab while the window has the focus and takes it again when the focus comes back.
    SDL_SetWindowKeyboardGrab(window_, locked ? SDL_TRUE : SDL_FALSE);
    x11Grabbed_ = false;
    if (locked && focused_)
        grabX11();
}

void LinuxKeyboardLockdown::focusGained()
{
    focused_ = true;
    if (!locked_)
        return;
    // A compositor that asks the user is asked on each gain, never on a timer: it would ask again and again.
    if (mode_ == Mode::WaylandInhibitor)
        wayland_->request();
    else if (mode_ != Mode::Unsupported)
        grabX11();
}

void LinuxKeyboardLockdown::focusLost()
{
    focused_ = false;
    x11Grabbed_ = false;
    if (locked_)
        focusLost_ = true;
}

void LinuxKeyboardLockdown::shown()
{
    if (mode_ != Mode::XwaylandGranted || managed_)
        return;
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!x11WindowOf(window_, display, xwindow))
        return;
    // mutter keeps the permission on the window it manages: said earlier, it is lost.
    // WM_STATE is its mark; if it is not there yet, its PropertyNotify comes when it is.
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int read = XGetWindowProperty(display, xwindow, XInternAtom(display, "WM_STATE", False), 0, 1, False, AnyPropertyType,
                                        &type, &format, &count, &after, &data);
    if (data)
        XFree(data);
    if (read == Success && type != None) {
        managed_ = true;
        askMayGrab();
    }
}

void LinuxKeyboardLockdown::askMayGrab()
{
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!x11WindowOf(window_, display, xwindow))
        return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = xwindow;
    event.xclient.message_type = XInternAtom(display, "_XWAYLAND_MAY_GRAB_KEYBOARD", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    // mutter reads the message on its X connection but judges a grab when
    // Xwayland asks over Wayland, which can come first. A question to the
    // window manager's selection is answered only after mutter has read
    // everything sent before it, the message included; the answer comes as
    // an event, whenever mutter gets to it.
    const std::string managerSelection = "WM_S" + std::to_string(DefaultScreen(display));
    XConvertSelection(display, XInternAtom(display, managerSelection.c_str(), False), XInternAtom(display, "TIMESTAMP", False),
                      XInternAtom(display, answerProperty, False), xwindow, CurrentTime);
    XFlush(display);
    ++questionsOpen_;
}

void LinuxKeyboardLockdown::windowSystemEvent(const SDL_SysWMmsg& message)
{
    if (mode_ != Mode::XwaylandGranted || message.subsystem != SDL_SYSWM_X11)
        return;
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!x11WindowOf(window_, display, xwindow))
        return;
    const XEvent& event = message.msg.x11.event;
    if (event.type == PropertyNotify && event.xproperty.window == xwindow &&
        event.xproperty.atom == XInternAtom(display, "WM_STATE", False)) {
        if (event.xproperty.state == PropertyDelete) {
            // mutter let the window go: a window it manages again is a new one, to be told again.
            managed_ = false;
            mayGrabRead_ = false;
            x11Grabbed_ = false;
        } else {
            shown();
        }
    } else if (event.type == SelectionNotify && event.xselection.requestor == xwindow &&
               event.xselection.target == XInternAtom(display, "TIMESTAMP", False)) {
        if (questionsOpen_ > 0)
            --questionsOpen_;
        // No owner of the selection, no window manager to have read the message: retry() asks again.
        if (event.xselection.property == None || !managed_)
            return;
        XDeleteProperty(display, xwindow, event.xselection.property);
        mayGrabRead_ = true;
        // The grab judged with the permission read is one taken from now on.
        if (locked_ && focused_)
            grabX11();
    }
}

bool LinuxKeyboardLockdown::wantsRetry() const
{
    if (mode_ == Mode::XwaylandGranted && managed_ && !mayGrabRead_ && questionsOpen_ == 0)
        return true;
    const bool grabbing = mode_ == Mode::X11 || (mode_ == Mode::XwaylandGranted && mayGrabRead_);
    return grabbing && locked_ && focused_ && !x11Grabbed_;
}

void LinuxKeyboardLockdown::retry()
{
    if (mode_ == Mode::XwaylandGranted && managed_ && !mayGrabRead_ && questionsOpen_ == 0)
        askMayGrab();
    else if (wantsRetry())
        grabX11();
}

void LinuxKeyboardLockdown::grabX11()
{
    x11Grabbed_ = false;
    // Under GNOME a grab taken before mutter has read the permission would be judged without it.
    if (mode_ == Mode::XwaylandGranted && !mayGrabRead_)
        return;
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!x11WindowOf(window_, display, xwindow))
        return;
    // SDL's own grab, taken as the focus came, may have been judged before
    // the permission was read: let go, so that the grab mutter judges now is
    // a new one. The same grab SDL takes, asked here because SDL does not say
    // whether the server gave it.
    if (mode_ == Mode::XwaylandGranted)
        XUngrabKeyboard(display, CurrentTime);
    x11Grabbed_ = XGrabKeyboard(display, xwindow, True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    XFlush(display);
}

KeyLockdown LinuxKeyboardLockdown::state()
{
    bool holds = false;
    switch (mode_) {
    case Mode::Unsupported:
    case Mode::XwaylandRefused:
        return KeyLockdown::NotOffered;
    case Mode::WaylandInhibitor:
        holds = wayland_->active;
        break;
    case Mode::X11:
    case Mode::XwaylandGranted:
        holds = x11Grabbed_;
        break;
    }
    if (!holds)
        return KeyLockdown::Refused;
    return focusLost_ ? KeyLockdown::FocusLost : KeyLockdown::InForce;
}

void LinuxKeyboardLockdown::reported()
{
    focusLost_ = false;
}

std::unique_ptr<KeyboardLockdown> makeKeyboardLockdown(SDL_Window* window, WaylandDesktop desktop)
{
    return std::make_unique<LinuxKeyboardLockdown>(window, desktop);
}

} // namespace tg
