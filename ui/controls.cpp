/*
 * Gives the concrete controls their behaviour on top of Control: labels that size themselves,
 * animated pictures, exclusive radio buttons, check boxes, tabbed pages and timers. State is
 * stored first, then changed() damages what is visible, and handlers run last, so a handler sees
 * the finished state. Text measurement and the clock come from the application, so a control
 * outside a window neither measures its caption nor starts counting.
 */
#include "ui/controls.h"

#include "ui/application.h"
#include "ui/text_layout.h"

#include <algorithm>

namespace tg::ui {

// ---- Label

void Label::setAutoSize(bool on)
{
    autoSize_ = on;
    fitToCaption();
}

void Label::setAlignment(Alignment alignment)
{
    alignment_ = alignment;
    changed();
}

void Label::setWordWrap(bool on)
{
    wordWrap_ = on;
    fitToCaption();
    // Fitting damages the label only when its size changes, but the line breaks may differ at the
    // same size.
    changed();
}

void Label::setTransparent(bool on)
{
    transparent_ = on;
    changed();
}

void Label::setCaption(std::string caption)
{
    Control::setCaption(std::move(caption));
    fitToCaption();
}

void Label::setFont(Font font)
{
    Control::setFont(std::move(font));
    fitToCaption();
}

void Label::fitToCaption()
{
    // Without a window there is no backend to measure with; the label keeps its size until a later
    // setter fits it again.
    Application* app = application();
    if (!autoSize_ || !app)
        return;
    Backend& backend = app->backend();
    const auto lines = layoutLines(backend, font(), caption(), wordWrap_, width());
    int widest = 0;
    for (const auto& line : lines)
        widest = std::max(widest, backend.textSize(font(), line).width);
    const int height = lineHeight(backend, font()) * static_cast<int>(lines.size());
    // A wrapping label keeps its width and grows downwards.
    setSize({wordWrap_ ? width() : widest, height});
}

// ---- Picture

Picture::Picture() : Control("picture") {}

Picture::~Picture() = default;

void Picture::setGraphic(GraphicPtr graphic)
{
    graphic_ = std::move(graphic);
    if (autoSize_ && graphic_)
        setSize({graphic_->width, graphic_->height});
    restartAnimation();
    changed();
}

void Picture::setGraphicWhileShown(std::function<GraphicPtr()> load)
{
    // Only stores the loader, which stays after use, so a graphic released while hidden can be
    // loaded again.
    loadWhileShown_ = std::move(load);
}

void Picture::loadPendingGraphic()
{
    if (graphicPending())
        setGraphic(loadWhileShown_());
}

void Picture::releaseShownGraphic()
{
    // The size stays: an auto-sized picture keeps its place while hidden.
    if (loadWhileShown_ && graphic_) {
        graphic_ = nullptr;
        changed();
    }
}

void Picture::setStretch(bool on)
{
    stretch_ = on;
    changed();
}

void Picture::setAutoSize(bool on)
{
    autoSize_ = on;
    if (autoSize_ && graphic_)
        setSize({graphic_->width, graphic_->height});
}

std::uint64_t Picture::now() const
{
    // Pictures that belong to no window (placeholders) have no clock and never animate.
    Application* app = application();
    // Answering with the start itself makes the elapsed time zero.
    return app ? app->now() : animationStart_;
}

std::size_t Picture::currentFrame() const
{
    if (!graphic_ || !graphic_->animated())
        return 0;
    return graphic_->frameAt(now() - animationStart_).index;
}

std::optional<std::uint64_t> Picture::nextFrameDue() const
{
    if (!graphic_ || !graphic_->animated())
        return std::nullopt;
    const auto position = graphic_->frameAt(now() - animationStart_);
    if (!position.nextChange)
        return std::nullopt;
    // The frame position counts from the animation's start, the deadline on the clock: a start at
    // 1000 with the next change at 250 is due at 1250.
    return animationStart_ + *position.nextChange;
}

void Picture::restartAnimation()
{
    animationStart_ = now();
}

void Picture::damageIfFrameMoved()
{
    const std::size_t frame = currentFrame();
    // Damages once for each move to another frame, however often the loop asks in between.
    if (frame == damagedFrame_)
        return;
    damagedFrame_ = frame;
    changed();
}

// ---- Shape

void Shape::setBrushColor(Color color)
{
    brushColor_ = color;
    changed();
}

void Shape::setPenColor(Color color)
{
    penColor_ = color;
    changed();
}

// ---- RadioButton

void RadioButton::setChecked(bool checked, Notify notify)
{
    if (checked == checked_)
        return;
    checked_ = checked;
    changed();
    // Unchecking ends here, without a handler call even for Notify::Yes. It also keeps the sibling
    // calls below from going round the group again.
    if (!checked)
        return;
    if (Control* group = parent()) {
        // The group is the radio buttons that share this direct parent; those in a nested control
        // form their own.
        for (auto& sibling : group->children()) {
            auto* radio = dynamic_cast<RadioButton*>(sibling.get());
            if (radio && radio != this)
                radio->setChecked(false, Notify::No);
        }
    }
    if (notify == Notify::Yes && onClick)
        onClick(*this);
}

void RadioButton::setCaptionLeft(bool on)
{
    captionLeft_ = on;
    changed();
}

void RadioButton::click()
{
    // A click on the checked button changes nothing but still reports the click.
    if (checked_)
        Control::click();
    else
        setChecked(true, Notify::Yes);
}

// ---- CheckBox

void CheckBox::setChecked(bool checked, Notify notify)
{
    if (checked == checked_)
        return;
    checked_ = checked;
    changed();
    // Calls the handler directly, because click() would toggle the box back. Unlike a radio
    // button, a check box reports unchecking too.
    if (notify == Notify::Yes && onClick)
        onClick(*this);
}

void CheckBox::click()
{
    setChecked(!checked_, Notify::Yes);
}

// ---- PageControl

std::vector<TabSheet*> PageControl::pages() const
{
    std::vector<TabSheet*> result;
    for (auto& child : children())
        if (auto* page = dynamic_cast<TabSheet*>(child.get()))
            result.push_back(page);
    return result;
}

void PageControl::setActivePage(TabSheet* page)
{
    if (page == activePage_)
        return;
    activePage_ = page;
    // The tabs show which page is active.
    changed();
    // A null page matches none, so all pages are hidden and onChange still runs.
    for (TabSheet* each : pages())
        each->setVisible(each == page);
    if (onChange)
        onChange(*this);
}

void PageControl::setBounds(Rect bounds)
{
    Control::setBounds(bounds);
    // Runs even when the bounds are unchanged, so a repeated call also places pages added since. A
    // control 300 wide gives pages 296 wide; too small a control gives them size 0, never a
    // negative one.
    for (TabSheet* page : pages())
        page->setBounds({2, tabHeight + 2, std::max(0, width() - 4), std::max(0, height() - tabHeight - 4)});
}

void PageControl::mouseDown(MouseButton button, Point at)
{
    // The page switches before the handler runs, and any mouse button does it.
    if (TabSheet* page = tabAt(at))
        setActivePage(page);
    Control::mouseDown(button, at);
}

Rect PageControl::tabBounds(std::size_t index) const
{
    const auto count = pages().size();
    // Three tabs in a width of 300 get 100 each; two would get 150 and are held to 120. Without
    // pages the division is skipped.
    const int tabWidth = count ? std::min(120, width() / static_cast<int>(count)) : 0;
    return {static_cast<int>(index) * tabWidth, 0, tabWidth, tabHeight};
}

TabSheet* PageControl::tabAt(Point local) const
{
    const auto all = pages();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (tabBounds(i).contains(local))
            return all[i];
    return nullptr;
}

// ---- Timer

void Timer::setInterval(int ms)
{
    // A new interval counts from now, as enabling does.
    interval_ = std::max(1, ms);
    due_.reset();
    if (enabled())
        if (Application* app = application())
            startCounting(app->now());
}

void Timer::setEnabled(bool enabled)
{
    // Enabling a running timer keeps its interval going.
    if (enabled == this->enabled())
        return;
    Control::setEnabled(enabled);
    due_.reset();
    if (enabled)
        if (Application* app = application())
            startCounting(app->now());
}

void Timer::startCounting(std::uint64_t now)
{
    due_ = now + static_cast<std::uint64_t>(interval_);
}

void Timer::fire(std::uint64_t now)
{
    // The next tick is one interval after this one; ticks missed by a late loop are not made up.
    std::uint64_t next = *due_ + static_cast<std::uint64_t>(interval_);
    due_ = next > now ? next : now + static_cast<std::uint64_t>(interval_);
    // The next deadline is set before the handler runs, so a handler that disables the timer or
    // changes its interval has the last word.
    if (onTimer)
        onTimer(*this);
}

} // namespace tg::ui
