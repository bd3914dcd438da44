#pragma once
// A window (form): a control at the top of a tree, shown on the 800 x 600
// screen of the application. A modal window owns its nested loop: showModal
// returns when the window closes or the program ends.
#include "ui/control.h"

#include <string>

namespace tg::ui {

enum class WindowPosition { Default, ScreenCenter, Maximized };

// Requests that reach a window from outside the program.
enum class MessageKind { Close, Minimize, KeyDown, KeyUp, Char, SysKeyDown, SysKeyUp, ScreenSave, QuerySuspend };

struct WindowMessage {
    MessageKind kind = MessageKind::Close;
    int key = 0;
    // Set by a filter that answers a request (for example a refusal) instead of ignoring it.
    int result = 0;
};

// The answers that refuse a screen saver (ScreenSave) and a suspend (QuerySuspend).
inline constexpr int screenSaveRefused = 1;
inline constexpr int suspendRefused = 0x424D5144;

class Window : public Control {
public:
    Window(Application& app, std::string className);
    ~Window() override;

    const std::string& className() const { return className_; }
    Application& app() const { return app_; }
    Window* window() const override { return const_cast<Window*>(this); }

    Size clientSize() const { return {width(), height()}; }
    void setClientSize(Size size) { setSize(size); }
    bool borderNone() const { return borderNone_; }
    void setBorderNone(bool on) { borderNone_ = on; }
    bool stayOnTop() const { return stayOnTop_; }
    void setStayOnTop(bool on) { stayOnTop_ = on; }
    WindowPosition position() const { return position_; }
    void setPosition(WindowPosition position);
    // A transparent window paints no background of its own: wherever its
    // controls leave room, the windows beneath show through.
    bool transparent() const { return transparent_; }
    void setTransparent(bool on);
    // Where the client area lies on the application's screen.
    Rect screenBounds() const;

    void show();
    void hide();
    void setVisible(bool visible) override;
    // Shows the window modally and runs the loop until it closes.
    void showModal();
    bool isModal() const { return modal_; }
    // The program's own closing: never filtered. Closing the main window ends the program.
    void close();
    // A request from outside: the filter sees it first, then the standard handling runs.
    void deliver(WindowMessage& message);

    NotifyHandler onShow;
    // Runs whenever the window goes from shown to hidden, whatever hid it.
    NotifyHandler onHide;
    NotifyHandler onClose;
    // The pointer left the window's controls without moving onto others: a
    // finger lifted from the screen. What hover lit goes out here.
    NotifyHandler onPointerLeave;

protected:
    // Returns true when the message is consumed and the standard handling must not run.
    virtual bool filterMessage(WindowMessage& message);

private:
    void standardHandling(WindowMessage& message);

    Application& app_;
    std::string className_;
    bool borderNone_ = false;
    bool stayOnTop_ = false;
    WindowPosition position_ = WindowPosition::Default;
    bool transparent_ = false;
    bool modal_ = false;
};

} // namespace tg::ui
