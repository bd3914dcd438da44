/*
 * Keeps the tree that controls form: a parent owns its children, and a raw parent pointer leads
 * back up from each of them. Setters of visible properties ignore an unchanged value; otherwise
 * they store it and call changed(), which climbs to the window to find the application and damages
 * the control's canvas rectangle there. While no window is above a control, its setters only
 * store.
 */
#include "ui/control.h"

#include "ui/application.h"
#include "ui/window.h"
#include "platform/error.h"

namespace tg::ui {

Control::Control(std::string kind) : kind_(std::move(kind)) {}

Control::~Control() = default;

void Control::setBounds(Rect bounds)
{
    if (bounds == bounds_)
        return;
    // Both where it was and where it is now.
    changed();
    // canvasBounds() reads bounds_, so the old place has to be damaged before this assignment.
    bounds_ = bounds;
    changed();
}

void Control::setVisible(bool visible)
{
    if (visible == visible_)
        return;
    visible_ = visible;
    changed();
}

void Control::setEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    changed();
}

void Control::setColor(Color color)
{
    if (color == color_)
        return;
    color_ = color;
    changed();
}

void Control::setFont(Font font)
{
    if (font == font_)
        return;
    font_ = std::move(font);
    changed();
}

void Control::setCaption(std::string caption)
{
    if (caption == caption_)
        return;
    caption_ = std::move(caption);
    changed();
}

void Control::adopt(std::unique_ptr<Control> child)
{
    child->parent_ = this;
    children_.push_back(std::move(child));
    changed();
}

Control* Control::find(const std::string& name)
{
    // The search is depth first and begins with this control itself; of duplicate names the first
    // one met wins.
    if (name_ == name)
        return this;
    for (auto& child : children_)
        if (Control* found = child->find(name))
            return found;
    return nullptr;
}

void Control::throwMissing(const std::string& name) const
{
    throw Error("The control \"" + name + "\" of \"" + name_ + "\" is missing or of another kind");
}

Window* Control::window() const
{
    return parent_ ? parent_->window() : nullptr;
}

Application* Control::application() const
{
    Window* w = window();
    return w ? &w->app() : nullptr;
}

bool Control::isShowing()
{
    for (Control* c = this; c; c = c->parent_)
        if (!c->visible_)
            return false;
    return window() != nullptr;
}

Point Control::windowOrigin() const
{
    Point at;
    // Stops before the topmost control, whose own position is not added: a button at (5, 5) in a
    // panel at (10, 20) of the window gives (15, 25).
    for (const Control* c = this; c && c->parent_; c = c->parent_) {
        at.x += c->bounds_.left;
        at.y += c->bounds_.top;
    }
    return at;
}

Rect Control::canvasBounds() const
{
    const Window* owner = window();
    if (!owner)
        return {};
    const Rect screen = owner->screenBounds();
    if (owner == this)
        return screen;
    const Point origin = windowOrigin();
    return {screen.left + origin.x, screen.top + origin.y, bounds_.width, bounds_.height};
}

Control* Control::controlAt(Point local)
{
    // Later children lie on top, so they are asked first. A hidden or disabled child is passed
    // over and the point falls to a sibling beneath it or to this control.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        Control& child = **it;
        if (!child.visible_ || !child.enabled_ || !child.isVisual() || !child.bounds_.contains(local))
            continue;
        return child.controlAt({local.x - child.bounds_.left, local.y - child.bounds_.top});
    }
    return this;
}

void Control::mouseDown(MouseButton button, Point at)
{
    if (onMouseDown)
        onMouseDown(*this, button, at);
}

void Control::click()
{
    if (onClick)
        onClick(*this);
}

void Control::changed()
{
    Application* app = application();
    if (!app || !isVisual())
        return;
    // The control's own visibility does not count: hiding it must clear its place.
    for (const Control* c = parent_; c; c = c->parent_)
        if (!c->visible_)
            return;
    app->invalidate(canvasBounds());
}

} // namespace tg::ui
