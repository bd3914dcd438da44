#pragma once
// The controls the windows are built from. Each keeps its state with defaults
// first, then what it does on a click.
#include "images/graphic.h"
#include "ui/control.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace tg::ui {

class Panel : public Control {
public:
    Panel() : Control("panel") {}
};

class GroupBox : public Control {
public:
    GroupBox() : Control("groupbox") {}
};

enum class Alignment { Left, Center, Right };

class Label : public Control {
public:
    Label() : Control("label") {}

    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on);
    Alignment alignment() const { return alignment_; }
    void setAlignment(Alignment alignment);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool on);
    bool transparent() const { return transparent_; }
    void setTransparent(bool on);

    void setCaption(std::string caption) override;
    void setFont(Font font) override;

    // Sizes an auto-sized label to its caption; needs the label to be in a window to measure text.
    void fitToCaption();

private:
    bool autoSize_ = true;
    Alignment alignment_ = Alignment::Left;
    bool wordWrap_ = false;
    bool transparent_ = false;
};

// A picture control. Animated pictures play by themselves with their own frame
// times from the moment their window is shown.
class Picture : public Control {
public:
    Picture();
    ~Picture() override;

    const GraphicPtr& graphic() const { return graphic_; }
    void setGraphic(GraphicPtr graphic);
    // A picture costly to hold that shows only now and then (an animation):
    // load runs each time the picture's window is shown, and the picture is
    // let go when the window hides.
    void setGraphicWhileShown(std::function<GraphicPtr()> load);
    bool graphicPending() const { return loadWhileShown_ && !graphic_; }
    // Runs the load; on an error the picture stays pending for the next showing.
    void loadPendingGraphic();
    void releaseShownGraphic();
    bool stretch() const { return stretch_; }
    void setStretch(bool on);
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on);

    // Frame showing now and when the next frame is due (monotonic ms), if ever.
    std::size_t currentFrame() const;
    std::optional<std::uint64_t> nextFrameDue() const;
    void restartAnimation();
    // Damages the picture when the frame showing now is not the one it was
    // last damaged for: the loop asks before each present.
    void damageIfFrameMoved();

private:
    std::uint64_t now() const;

    GraphicPtr graphic_;
    std::size_t damagedFrame_ = 0;
    std::function<GraphicPtr()> loadWhileShown_;
    bool stretch_ = false;
    bool autoSize_ = false;
    std::uint64_t animationStart_ = 0;
};

class Shape : public Control {
public:
    Shape() : Control("shape") {}

    Color brushColor() const { return brushColor_; }
    void setBrushColor(Color color);
    Color penColor() const { return penColor_; }
    void setPenColor(Color color);

private:
    Color brushColor_ = colors::white;
    Color penColor_ = colors::black;
};

// Checking a radio button unchecks the radio buttons beside it (same parent);
// unchecking one checks none.
class RadioButton : public Control {
public:
    RadioButton() : Control("radiobutton") {}

    bool checked() const { return checked_; }
    // With Notify::Yes, becoming checked runs onClick as a user's click would.
    void setChecked(bool checked, Notify notify);
    bool captionLeft() const { return captionLeft_; }
    void setCaptionLeft(bool on);

    void click() override;

private:
    bool checked_ = false;
    bool captionLeft_ = false;
};

class CheckBox : public Control {
public:
    CheckBox() : Control("checkbox") {}

    bool checked() const { return checked_; }
    // With Notify::Yes, a change runs onClick as a user's click would.
    void setChecked(bool checked, Notify notify);

    void click() override;

private:
    bool checked_ = false;
};

class TabSheet : public Control {
public:
    TabSheet() : Control("tabsheet") {}
};

// Tabs along the top; the active sheet fills the rest and the others are hidden.
class PageControl : public Control {
public:
    static constexpr int tabHeight = 20;

    PageControl() : Control("pagecontrol") {}

    TabSheet* activePage() const { return activePage_; }
    void setActivePage(TabSheet* page);
    std::vector<TabSheet*> pages() const;
    // The header rectangle of each page's tab, in this control's coordinates.
    Rect tabBounds(std::size_t index) const;
    // Which tab a point in this control's coordinates falls on, if any.
    TabSheet* tabAt(Point local) const;
    void setBounds(Rect bounds) override;
    void mouseDown(MouseButton button, Point at) override;

    NotifyHandler onChange;

private:
    TabSheet* activePage_ = nullptr;
};

// A timer belongs to its window and dies with it. It ticks every interval while
// enabled; enabling a disabled timer starts a new interval.
class Timer : public Control {
public:
    Timer() : Control("timer") {}

    int interval() const { return interval_; }
    void setInterval(int ms);
    void setEnabled(bool enabled) override;
    bool isVisual() const override { return false; }

    // Monotonic ms of the next tick; a timer not yet seen by the loop starts counting then.
    std::optional<std::uint64_t> due() const { return due_; }
    void startCounting(std::uint64_t now);
    // Called by the loop once the tick is due.
    void fire(std::uint64_t now);

    NotifyHandler onTimer;

private:
    int interval_ = 1000;
    std::optional<std::uint64_t> due_;
};

} // namespace tg::ui
