/*
 * Runs the life of a window: hidden at construction, then shown, hidden and closed, with the
 * application told of each change of visibility. show(), hide(), showModal() and close() all end
 * in setVisible(), which loads or releases the pictures of the control tree and runs onShow or
 * onHide. Requests from outside enter through deliver() and reach close() only if the filter lets
 * them pass.
 */
#include "ui/window.h"

#include "ui/application.h"
#include "ui/controls.h"

#include <functional>

namespace tg::ui {

Window::Window(Application& app, std::string className) : Control("window"), app_(app), className_(std::move(className))
{
    // The base version is named so that starting hidden neither notifies the application nor runs
    // onHide.
    Control::setVisible(false);
    setColor(colors::buttonFace);
}

Window::~Window()
{
    app_.forgetWindow(*this);
}

void Window::setPosition(WindowPosition position)
{
    // Called on both sides of the assignment because screenBounds() depends on position_: once for
    // the old place, once for the new.
    changed();
    position_ = position;
    changed();
}

void Window::setTransparent(bool on)
{
    transparent_ = on;
    changed();
}

Rect Window::screenBounds() const
{
    const Size screen = Application::screenSize;
    switch (position_) {
    case WindowPosition::Maximized:
        return {0, 0, screen.width, screen.height};
    case WindowPosition::ScreenCenter:
        // A 400 x 300 window on the 800 x 600 screen lands at (200, 150); one wider than the
        // screen gets a negative left edge.
        return {(screen.width - width()) / 2, (screen.height - height()) / 2, width(), height()};
    case WindowPosition::Default:
        break;
    }
    return {0, 0, width(), height()};
}

namespace {

void restartAnimations(Control& control)
{
    if (auto* picture = dynamic_cast<Picture*>(&control))
        picture->restartAnimation();
    for (auto& child : control.children())
        restartAnimations(*child);
}

void loadPendingPictures(Application& app, Control& control)
{
    if (auto* picture = dynamic_cast<Picture*>(&control); picture && picture->graphicPending())
        app.guarded([picture] { picture->loadPendingGraphic(); });
    for (auto& child : control.children())
        loadPendingPictures(app, *child);
}

void releaseShownPictures(Control& control)
{
    if (auto* picture = dynamic_cast<Picture*>(&control))
        picture->releaseShownGraphic();
    for (auto& child : control.children())
        releaseShownPictures(*child);
}

} // namespace

void Window::show()
{
    setVisible(true);
}

void Window::hide()
{
    setVisible(false);
}

void Window::setVisible(bool visible)
{
    // Handlers and picture work thus run only on a real change, and a repeated show() or hide()
    // does nothing.
    if (visible == this->visible())
        return;
    Control::setVisible(visible);
    if (visible) {
        app_.windowShown(*this);
        loadPendingPictures(app_, *this);
        restartAnimations(*this);
        // Comes last, so the handler finds pending pictures already handled and animations
        // restarted.
        app_.guarded([this] {
            if (onShow)
                onShow(*this);
        });
    } else {
        app_.windowHidden(*this);
        app_.guarded([this] {
            if (onHide)
                onHide(*this);
        });
        // Waits until onHide has run, so the handler still has the shown graphics.
        releaseShownPictures(*this);
    }
}

void Window::showModal()
{
    modal_ = true;
    // Precedes show(), so onShow already runs with the window registered as modal.
    app_.pushModal(*this);
    show();
    // Whatever hides the window ends this loop, not just close().
    app_.processMessages([this] { return !visible(); });
    app_.popModal(*this);
    modal_ = false;
}

void Window::close()
{
    // Closing a window that is already hidden changes nothing.
    if (!visible())
        return;
    // onClose runs while the window is still visible; if it hides the window itself, the hide()
    // below does nothing, but the main window still ends the program.
    app_.guarded([this] {
        if (onClose)
            onClose(*this);
    });
    hide();
    if (app_.mainWindow() == this)
        app_.terminate();
}

void Window::deliver(WindowMessage& message)
{
    if (!filterMessage(message))
        standardHandling(message);
}

bool Window::filterMessage(WindowMessage&)
{
    return false;
}

void Window::standardHandling(WindowMessage& message)
{
    switch (message.kind) {
    case MessageKind::Close:
        close();
        break;
    case MessageKind::Minimize:
        // Every window lives on the one screen of the application: minimising one minimises it.
        app_.backend().minimize();
        break;
    case MessageKind::KeyDown:
    case MessageKind::KeyUp:
    case MessageKind::Char:
    case MessageKind::SysKeyDown:
    case MessageKind::SysKeyUp:
    case MessageKind::ScreenSave:
    case MessageKind::QuerySuspend:
        // The program defines no keyboard commands and lets the system go ahead.
        break;
    }
}

} // namespace tg::ui
