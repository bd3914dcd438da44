#include "ui/application.h"

#include "ui/controls.h"
#include "ui/message_box.h"

#include <algorithm>
#include <utility>

namespace tg::ui {

Application::Application(Backend& backend, const Clock& clock) : backend_(backend), clock_(clock) {}

Application::~Application()
{
    while (!windows_.empty())
        windows_.pop_back();
}

Window* Application::findWindow(const std::string& className) const
{
    for (auto& window : windows_)
        if (window->className() == className)
            return window.get();
    return nullptr;
}

Window* Application::activeWindow() const
{
    if (!modalStack_.empty())
        return modalStack_.back();
    return stacking_.empty() ? mainWindow() : stacking_.back();
}

void Application::run()
{
    if (Window* main = mainWindow())
        main->show();
    running_ = true;
    processMessages([] { return false; });
}

void Application::processMessages(const std::function<bool()>& done)
{
    while (!terminated_ && !done()) {
        auto deadline = runDueTimers();
        if (terminated_ || done())
            break;
        touch_.pressIfHeld();
        if (terminated_ || done())
            break;
        if (const auto hold = touch_.holdDue(); hold && (!deadline || *hold < *deadline))
            deadline = hold;
        refreshHover();
        askAboutIdleActions();
        damageAnimationFrames();
        drawDamage();
        if (running_ && !afterFrame_.empty()) {
            const auto tasks = std::exchange(afterFrame_, {});
            for (const auto& task : tasks)
                guarded(task);
            continue;
        }
        // A deadline passing needs nothing drawn by itself: the timers due and
        // the animations' new frames damage what they change.
        if (auto event = backend_.waitEvent(deadline))
            dispatch(*event);
    }
}

void Application::invalidate()
{
    everythingDamaged_ = true;
    damagedRects_.clear();
}

void Application::invalidate(Rect area)
{
    // Beyond this many separate rectangles one full frame costs less than the bookkeeping.
    constexpr std::size_t rectLimit = 32;
    area = area.intersected({0, 0, screenSize.width, screenSize.height});
    if (everythingDamaged_ || area.empty())
        return;
    for (const Rect& damaged : damagedRects_)
        if (damaged.encloses(area))
            return;
    std::erase_if(damagedRects_, [&](const Rect& damaged) { return area.encloses(damaged); });
    if (damagedRects_.size() >= rectLimit)
        invalidate();
    else
        damagedRects_.push_back(area);
}

void Application::drawDamage()
{
    if (!everythingDamaged_ && damagedRects_.empty())
        return;
    backend_.present(*this);
    everythingDamaged_ = false;
    damagedRects_.clear();
}

void Application::askAboutIdleActions()
{
    if (!shownWindowsChanged_)
        return;
    shownWindowsChanged_ = false;
    bool screenSaver = true;
    bool suspend = true;
    const std::vector<Window*> shown = stacking_;
    for (Window* window : shown) {
        WindowMessage save{.kind = MessageKind::ScreenSave};
        WindowMessage sleep{.kind = MessageKind::QuerySuspend};
        guarded([&] {
            window->deliver(save);
            window->deliver(sleep);
        });
        screenSaver = screenSaver && save.result != screenSaveRefused;
        suspend = suspend && sleep.result != suspendRefused;
    }
    if (screenSaverAllowed_ != screenSaver) {
        screenSaverAllowed_ = screenSaver;
        backend_.setScreenSaverAllowed(screenSaver);
    }
    if (suspendAllowed_ != suspend) {
        suspendAllowed_ = suspend;
        backend_.setSuspendAllowed(suspend);
    }
}

void Application::terminate()
{
    terminated_ = true;
}

void Application::showError(const std::exception& error)
{
    messageBox(error.what());
}

void Application::messageBox(const std::string& text)
{
    backend_.messageShown(title_, text);
    // Once the loop has ended no window can show it; the backend has it on record.
    if (terminated_)
        return;
    MessageBoxWindow box(*this, title_, text);
    box.showModal();
}

void Application::post(std::function<void()> task)
{
    {
        std::lock_guard lock(postedMutex_);
        posted_.push_back(std::move(task));
    }
    backend_.wake();
}

void Application::afterNextFrame(std::function<void()> task)
{
    afterFrame_.push_back(std::move(task));
}

void Application::guarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        showError(error);
    }
}

namespace {

void collectTimers(Control& control, std::vector<Timer*>& timers)
{
    if (auto* timer = dynamic_cast<Timer*>(&control))
        timers.push_back(timer);
    for (auto& child : control.children())
        collectTimers(*child, timers);
}

void collectAnimations(Control& control, std::vector<Picture*>& pictures)
{
    if (!control.visible())
        return;
    if (auto* picture = dynamic_cast<Picture*>(&control); picture && picture->graphic() && picture->graphic()->animated())
        pictures.push_back(picture);
    for (auto& child : control.children())
        collectAnimations(*child, pictures);
}

} // namespace

std::optional<std::uint64_t> Application::runDueTimers()
{
    for (;;) {
        if (terminated_)
            return std::nullopt;
        std::vector<Timer*> timers;
        for (auto& window : windows_)
            collectTimers(*window, timers);
        const std::uint64_t now = this->now();
        Timer* due = nullptr;
        std::optional<std::uint64_t> earliest;
        for (Timer* timer : timers) {
            if (!timer->enabled())
                continue;
            if (!timer->due())
                timer->startCounting(now);
            if (*timer->due() <= now && (!due || *timer->due() < *due->due()))
                due = timer;
            if (!earliest || *timer->due() < *earliest)
                earliest = *timer->due();
        }
        if (!due) {
            if (const auto frame = nextAnimationFrame(); frame && (!earliest || *frame < *earliest))
                earliest = frame;
            return earliest;
        }
        guarded([due, now] { due->fire(now); });
    }
}

std::optional<std::uint64_t> Application::nextAnimationFrame()
{
    std::vector<Picture*> pictures;
    for (Window* window : stacking_)
        collectAnimations(*window, pictures);
    std::optional<std::uint64_t> earliest;
    for (Picture* picture : pictures)
        if (const auto due = picture->nextFrameDue(); due && (!earliest || *due < *earliest))
            earliest = due;
    return earliest;
}

void Application::damageAnimationFrames()
{
    std::vector<Picture*> pictures;
    for (Window* window : stacking_)
        collectAnimations(*window, pictures);
    for (Picture* picture : pictures)
        picture->damageIfFrameMoved();
}

void Application::dispatch(const InputEvent& event)
{
    switch (event.kind) {
    case InputEvent::Kind::MouseDown:
    case InputEvent::Kind::MouseUp:
        if (!mouseGivesWay(event))
            dispatchMouse(event);
        break;
    case InputEvent::Kind::MouseMove:
        pointer_ = event.at;
        if (!mouseGivesWay(event))
            hoverAt(event);
        break;
    case InputEvent::Kind::TouchDown:
        // Hover follows the finger now; where the mouse rests is known again when it moves.
        pointer_.reset();
        touch_.handle(event);
        break;
    case InputEvent::Kind::TouchMove:
    case InputEvent::Kind::TouchUp:
        touch_.handle(event);
        break;
    case InputEvent::Kind::Message:
        if (Window* window = activeWindow()) {
            WindowMessage message = event.message;
            guarded([&] { window->deliver(message); });
        }
        break;
    case InputEvent::Kind::Expose:
        invalidate();
        break;
    case InputEvent::Kind::Wake: {
        std::vector<std::function<void()>> tasks;
        {
            std::lock_guard lock(postedMutex_);
            tasks.swap(posted_);
        }
        for (const auto& task : tasks)
            guarded(task);
        break;
    }
    case InputEvent::Kind::Quit:
        // The session is ending: close the program the way its own Exit does, so
        // nothing is lost. The loops end first, so a message of the shutdown (a
        // save that failed) goes on record without a box that would hold the end up.
        if (!sessionEnding_) {
            sessionEnding_ = true;
            terminate();
            if (Window* main = mainWindow())
                guarded([main] { main->close(); });
        }
        break;
    }
}

Window* Application::windowAt(Point at) const
{
    if (!modalStack_.empty()) {
        // While a modal window shows, the other windows take no mouse input.
        Window* modal = modalStack_.back();
        return modal->screenBounds().contains(at) ? modal : nullptr;
    }
    for (auto it = stacking_.rbegin(); it != stacking_.rend(); ++it)
        if ((*it)->screenBounds().contains(at))
            return *it;
    return nullptr;
}

Control* Application::targetAt(Point at) const
{
    Window* window = windowAt(at);
    if (!window)
        return nullptr;
    const Rect screen = window->screenBounds();
    return window->controlAt({at.x - screen.left, at.y - screen.top});
}

bool Application::mouseGivesWay(const InputEvent& event)
{
    touch_.mouseActs();
    if (event.kind == InputEvent::Kind::MouseDown) {
        mousePressIgnored_ = touch_.hasTurn();
        mousePressed_ = !mousePressIgnored_;
        return mousePressIgnored_;
    }
    if (event.kind == InputEvent::Kind::MouseUp) {
        mousePressed_ = false;
        return std::exchange(mousePressIgnored_, false) || touch_.hasTurn();
    }
    return touch_.hasTurn();
}

void Application::dispatchMouse(const InputEvent& event)
{
    Control* target = captured_ && event.kind != InputEvent::Kind::MouseDown ? captured_ : targetAt(event.at);
    if (!target)
        return;
    Window* window = target->window();
    const Rect screen = window->screenBounds();
    const Point origin = target->windowOrigin();
    const Point local{event.at.x - screen.left - origin.x, event.at.y - screen.top - origin.y};

    switch (event.kind) {
    case InputEvent::Kind::MouseDown:
        captured_ = target;
        capturedButton_ = event.button;
        guarded([&] { target->mouseDown(event.button, local); });
        break;
    case InputEvent::Kind::MouseUp: {
        // A click needs the press to have been on this same control, not beside it or nowhere,
        // and, as on every desktop, the left button: other buttons only press.
        const bool pressed = captured_ == target && capturedButton_ == MouseButton::Left && event.button == MouseButton::Left;
        captured_ = nullptr;
        guarded([&] {
            if (target->onMouseUp)
                target->onMouseUp(*target, event.button, local);
        });
        const bool inside = local.x >= 0 && local.y >= 0 && local.x < target->width() && local.y < target->height();
        if (pressed && inside && target->isShowing() && target->enabled())
            guarded([&] { target->click(); });
        break;
    }
    case InputEvent::Kind::MouseMove:
        guarded([&] {
            if (target->onMouseMove)
                target->onMouseMove(*target, event.button, local);
        });
        break;
    default:
        break;
    }
}

void Application::hoverAt(const InputEvent& move)
{
    const Control* target = captured_ ? captured_ : targetAt(move.at);
    hovered_ = target;
    hoveredWindow_ = target ? target->window() : nullptr;
    dispatchMouse(move);
}

namespace {

// Whether the control is still in the tree and showing; it is compared, never followed, until found.
bool stillShowing(Control& tree, const Control* control)
{
    if (&tree == control)
        return tree.isShowing();
    for (auto& child : tree.children())
        if (stillShowing(*child, control))
            return true;
    return false;
}

} // namespace

void Application::refreshHover()
{
    // Hover works with moves alone, and a pointer at rest makes none: when
    // what it lay over hides (its window closes, a page of it goes), its
    // window puts out what it lit, or the window would show it lit again.
    if (hoveredWindow_ && !stillShowing(*hoveredWindow_, hovered_)) {
        Window& left = *std::exchange(hoveredWindow_, nullptr);
        hovered_ = nullptr;
        pointerLeft(left);
    }
    // A window shown under the pointer lights what the pointer is over.
    const std::vector<Window*> shown = std::exchange(freshlyShown_, {});
    if (shown.empty() || !pointer_ || captured_ || touch_.hasTurn())
        return;
    if (const Control* target = targetAt(*pointer_); target && std::ranges::find(shown, target->window()) != shown.end())
        hoverAt({.kind = InputEvent::Kind::MouseMove, .at = *pointer_});
}

void Application::pointerLeft(Window& window)
{
    if (window.onPointerLeave)
        guarded([&window] { window.onPointerLeave(window); });
}

void Application::windowShown(Window& window)
{
    std::erase(stacking_, &window);
    stacking_.push_back(&window);
    shownWindowsChanged_ = true;
    // A window shown again starts with nothing lit: it was lit by a pointer
    // that has gone since, and what the pointer is over now lights again.
    pointerLeft(window);
    freshlyShown_.push_back(&window);
}

void Application::windowHidden(Window& window)
{
    std::erase(stacking_, &window);
    std::erase(freshlyShown_, &window);
    shownWindowsChanged_ = true;
    if (captured_ && captured_->window() == &window)
        captured_ = nullptr;
    touch_.windowHidden(window);
}

void Application::pushModal(Window& window)
{
    // A press that opened the modal window ends here: its release must not reach the windows beneath.
    captured_ = nullptr;
    modalStack_.push_back(&window);
}

void Application::popModal(Window& window)
{
    std::erase(modalStack_, &window);
}

void Application::forgetWindow(Window& window)
{
    windowHidden(window);
    std::erase(modalStack_, &window);
    touch_.forget(window);
    if (hoveredWindow_ == &window) {
        hoveredWindow_ = nullptr;
        hovered_ = nullptr;
    }
}

} // namespace tg::ui
