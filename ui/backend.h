#pragma once
// What the toolkit needs from a platform backend: input, presentation, message
// boxes and text measurement. Backends: platform/sdl (the real screen) and
// platform/headless (tests and automation).
#include "ui/types.h"
#include "ui/window.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tg::ui {

class Application;

struct InputEvent {
    enum class Kind {
        MouseDown,
        MouseUp,
        MouseMove,
        // A finger on a touch screen: down, moved, lifted (ui/touch.h makes mouse input of them).
        TouchDown,
        TouchMove,
        TouchUp,
        Message, // a request from outside to the active window
        Expose,  // the screen lost what was drawn: draw again
        Quit,    // the session ends: the program closes its main window
        Wake     // work posted from another thread waits to run (Application::post)
    };
    Kind kind = Kind::MouseMove;
    Point at;  // screen (800 x 600 canvas) coordinates
    MouseButton button = MouseButton::Left;
    // Touches: which finger (the same from its down to its lift), and whether
    // the device reports the contact as large as a palm.
    std::int64_t finger = 0;
    bool palm = false;
    WindowMessage message;
};

// The resolution the program's canvas is shown at, as a display-mode record has it.
struct DisplayMode {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int refreshRate = 0;
    friend bool operator==(const DisplayMode&, const DisplayMode&) = default;
};

class Backend {
public:
    virtual ~Backend() = default;
    // Blocks until an input event arrives or the monotonic clock reaches the deadline
    // (nullopt then); without a deadline it waits for input alone.
    virtual std::optional<InputEvent> waitEvent(std::optional<std::uint64_t> deadlineMs) = 0;
    // Shows the windows of the application as they are now.
    virtual void present(Application& app) = 0;
    // Told of every message the application shows in its message box, and of
    // those it can no longer show once its loop has ended.
    virtual void messageShown(const std::string& title, const std::string& text) = 0;
    virtual Size textSize(const Font& font, std::string_view text) = 0;
    virtual void minimize() = 0;
    // The mode the program is shown in now: at first the screen's own.
    virtual DisplayMode currentDisplayMode() = 0;
    // Shows the program at the mode's resolution over the whole screen. The
    // screen's own mode is never changed, so nothing is left to restore after a
    // crash; a refused change leaves the mode as it was.
    virtual void changeDisplayMode(const DisplayMode& mode) = 0;
    // Whether the screen saver may start and the computer may suspend: false
    // while a shown window refuses them. Called only when the answer changes.
    virtual void setScreenSaverAllowed(bool allowed) = 0;
    virtual void setSuspendAllowed(bool allowed) = 0;
    // Safe from any thread: waitEvent returns a Wake event soon, however long
    // it would otherwise block. A backend whose waitEvent never blocks needs
    // no wake-up, which is what the default does.
    virtual void wake() {}
};

} // namespace tg::ui
