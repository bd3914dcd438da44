#pragma once
// The base of every control: a named rectangle in its parent's coordinates
// with the properties and mouse events that all controls share. Children are
// owned by their parent; creation order is z-order (later on top).
#include "ui/types.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tg::ui {

class Window;
class Application;

// Whether code that changes a state runs the handler a user's click would run.
enum class Notify { No, Yes };

class Control {
public:
    using MouseHandler = std::function<void(Control& sender, MouseButton button, Point at)>;
    using NotifyHandler = std::function<void(Control& sender)>;

    explicit Control(std::string kind);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& kind() const { return kind_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    const Rect& bounds() const { return bounds_; }
    virtual void setBounds(Rect bounds);
    void setPosition(Point at) { setBounds({at.x, at.y, bounds_.width, bounds_.height}); }
    void setSize(Size size) { setBounds({bounds_.left, bounds_.top, size.width, size.height}); }
    int left() const { return bounds_.left; }
    int top() const { return bounds_.top; }
    int width() const { return bounds_.width; }
    int height() const { return bounds_.height; }

    bool visible() const { return visible_; }
    virtual void setVisible(bool visible);
    bool enabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    Color color() const { return color_; }
    void setColor(Color color);
    const Font& font() const { return font_; }
    virtual void setFont(Font font);
    const std::string& caption() const { return caption_; }
    virtual void setCaption(std::string caption);
    std::int32_t tag() const { return tag_; }
    void setTag(std::int32_t tag) { tag_ = tag; }

    Control* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Control>>& children() const { return children_; }
    template <class T> T& add(std::unique_ptr<T> child)
    {
        T& ref = *child;
        adopt(std::move(child));
        return ref;
    }
    Control* find(const std::string& name);
    // The named control below this one; an error naming it when absent or of another kind.
    template <class T> T& get(const std::string& name)
    {
        auto* found = dynamic_cast<T*>(find(name));
        if (!found)
            throwMissing(name);
        return *found;
    }
    virtual Window* window() const;
    Application* application() const;

    // True when the control and all its parents are visible and its window is shown.
    bool isShowing();
    // False for components that are never drawn nor hit (timers).
    virtual bool isVisual() const { return true; }
    // Position of the control's top-left corner in its window's client area.
    Point windowOrigin() const;
    // Where the control lies on the application's 800 x 600 canvas (a window: its screen bounds).
    Rect canvasBounds() const;
    // The deepest visible, enabled control at a point given in this control's coordinates.
    Control* controlAt(Point local);

    MouseHandler onMouseDown;
    MouseHandler onMouseUp;
    MouseHandler onMouseMove;
    NotifyHandler onClick;

    // What a button going down on this control does; handlers see positions in control coordinates.
    virtual void mouseDown(MouseButton button, Point at);
    // What a completed click (button down and up on this control) does.
    virtual void click();

protected:
    // Something visible changed: the control's rectangle of the canvas is drawn
    // again, unless a parent or its window hides it anyway.
    void changed();

private:
    void adopt(std::unique_ptr<Control> child);
    [[noreturn]] void throwMissing(const std::string& name) const;

    std::string kind_;
    std::string name_;
    Rect bounds_;
    bool visible_ = true;
    bool enabled_ = true;
    Color color_ = colors::buttonFace;
    Font font_;
    std::string caption_;
    std::int32_t tag_ = 0;
    Control* parent_ = nullptr;
    std::vector<std::unique_ptr<Control>> children_;
};

} // namespace tg::ui
