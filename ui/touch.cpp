/*
 * Turns touches into mouse events for the host. The first finger down acts: it hovers, and either
 * a quick lift on the control it started on clicks, or holding still there presses until the lift.
 * Leaving that control first means no click, and a palm or too many fingers void the touch. The
 * loop is expected to call pressIfHeld once holdDue has passed.
 */
#include "ui/touch.h"

#include "ui/window.h"

#include <algorithm>
#include <utility>

namespace tg::ui {

void TouchInput::handle(const InputEvent& event)
{
    switch (event.kind) {
    case InputEvent::Kind::TouchDown:
        fingerDown(event);
        break;
    case InputEvent::Kind::TouchMove:
        fingerMoved(event);
        break;
    case InputEvent::Kind::TouchUp:
        fingerUp(event);
        break;
    default:
        break;
    }
}

void TouchInput::fingerDown(const InputEvent& event)
{
    if (std::ranges::find(fingers_, event.finger, &Finger::id) != fingers_.end())
        return;
    // Done before the new finger is added, so one whose lift was lost does not make this a second
    // finger.
    forgetSilentFingers();
    fingers_.push_back({event.finger, host_.now()});
    if (fingers_.size() > 1) {
        // Another finger does nothing by itself; a hand or a palm voids the touch.
        if (event.palm || fingers_.size() >= handFingers)
            makeVoid();
        return;
    }
    actingFinger_ = event.finger;
    at_ = event.at;
    if (event.palm || host_.mouseButtonDown()) {
        phase_ = Phase::Void;
        return;
    }
    phase_ = Phase::Waiting;
    startedOn_ = host_.targetAt(event.at);
    holdDue_ = host_.now() + holdMs;
    hoverAt(event.at);
}

void TouchInput::fingerMoved(const InputEvent& event)
{
    if (const auto found = std::ranges::find(fingers_, event.finger, &Finger::id); found != fingers_.end())
        found->lastHeard = host_.now();
    if (event.finger != actingFinger_ || !hasTurn())
        return;
    at_ = event.at;
    // A drag is final: moving back to the starting control does not bring the click back.
    if (phase_ == Phase::Waiting && host_.targetAt(event.at) != startedOn_)
        phase_ = Phase::Dragged;
    hoverAt(event.at);
}

void TouchInput::fingerUp(const InputEvent& event)
{
    const auto found = std::ranges::find(fingers_, event.finger, &Finger::id);
    if (found == fingers_.end())
        return;
    fingers_.erase(found);
    if (event.finger == actingFinger_ && phase_ != Phase::Idle) {
        const Phase was = phase_;
        // Settled before anything runs: a handler may run a nested loop that takes the next touches.
        phase_ = Phase::Void;
        const Point at = event.at;
        putOutHover();
        // A quick tap has sent no press yet, so press and release go out together. After a hold
        // the press is already out and only the release follows.
        if (was == Phase::Waiting && host_.targetAt(at) == startedOn_) {
            host_.dispatchMouse({.kind = InputEvent::Kind::MouseDown, .at = at});
            host_.dispatchMouse({.kind = InputEvent::Kind::MouseUp, .at = at});
        } else if (was == Phase::Pressed) {
            host_.dispatchMouse({.kind = InputEvent::Kind::MouseUp, .at = at});
        }
    }
    if (fingers_.empty()) {
        phase_ = Phase::Idle;
        startedOn_ = nullptr;
    }
}

// Drops fingers not heard from for lostLiftMs, taking their lift as lost. If the acting finger is
// among them, its touch is voided.
void TouchInput::forgetSilentFingers()
{
    const std::uint64_t now = host_.now();
    const auto silent = [&](const Finger& finger) { return now - finger.lastHeard >= lostLiftMs; };
    // Found out before the erase, which removes the entry it looks for.
    const bool actingLost = std::ranges::any_of(fingers_, [&](const Finger& f) { return f.id == actingFinger_ && silent(f); });
    std::erase_if(fingers_, silent);
    if (actingLost && phase_ != Phase::Idle)
        makeVoid();
    if (fingers_.empty()) {
        phase_ = Phase::Idle;
        startedOn_ = nullptr;
    }
}

void TouchInput::mouseActs()
{
    if (hasTurn())
        forgetSilentFingers();
}

std::optional<std::uint64_t> TouchInput::holdDue() const
{
    if (phase_ != Phase::Waiting)
        return std::nullopt;
    return holdDue_;
}

void TouchInput::pressIfHeld()
{
    if (phase_ != Phase::Waiting || host_.now() < holdDue_)
        return;
    // What lies under a still finger can change, so the target is checked again before pressing.
    if (host_.targetAt(at_) != startedOn_) {
        phase_ = Phase::Dragged;
        return;
    }
    phase_ = Phase::Pressed;
    host_.dispatchMouse({.kind = InputEvent::Kind::MouseDown, .at = at_});
}

void TouchInput::makeVoid()
{
    // A press already made keeps what it did, but no click follows it.
    if (phase_ == Phase::Pressed)
        host_.forgetPress();
    if (hasTurn())
        putOutHover();
    phase_ = Phase::Void;
}

void TouchInput::hoverAt(Point at)
{
    host_.dispatchMouse({.kind = InputEvent::Kind::MouseMove, .at = at});
    // While a control is pressed, the hover belongs to its window even when the finger is
    // elsewhere.
    if (Control* target = host_.pressedControl() ? host_.pressedControl() : host_.targetAt(at))
        hoverWindow_ = target->window();
}

void TouchInput::putOutHover()
{
    // Cleared before the host is told, so a window hears of the pointer leaving once.
    if (Window* window = std::exchange(hoverWindow_, nullptr))
        host_.pointerLeft(*window);
}

void TouchInput::windowHidden(const Window& window)
{
    // Moves out of Waiting before startedOn_ is cleared; otherwise a lift over no control would
    // match the null and click.
    if (phase_ == Phase::Waiting && startedOn_ && startedOn_->window() == &window)
        phase_ = Phase::Dragged;
    if (startedOn_ && startedOn_->window() == &window)
        startedOn_ = nullptr;
}

// Drops each pointer into the window, so none is used once it is gone.
void TouchInput::forget(const Window& window)
{
    windowHidden(window);
    if (hoverWindow_ == &window)
        hoverWindow_ = nullptr;
}

} // namespace tg::ui
