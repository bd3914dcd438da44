#pragma once
// Touch input made mouse input, for small fingers and whole hands. One finger
// at a time acts, as a left button would:
//   - a tap (down and up on the same control) is a press and a release there;
//   - a finger resting on one control for holdMs presses it once, and its
//     lift releases it;
//   - a finger that leaves the control it came down on is a drag: it acts on
//     neither control;
//   - while a finger is down, other fingers do nothing; a third finger, or a
//     contact the device reports as a palm, makes the whole touch do nothing
//     from then on (what it already pressed stays pressed, but no click follows);
//   - hover follows the acting finger (moves as the mouse's) and goes out when
//     it lifts: its window's onPointerLeave runs;
//   - a touch while a mouse button is held does nothing, and the mouse does
//     nothing while a finger has the turn: whichever acts first takes it;
//   - a finger silent for lostLiftMs is taken as lifted when another comes
//     down (without acting) or the mouse acts: lifts do get lost (SDL 2 on
//     Wayland ignores the compositor's cancel, and lost some under mutter),
//     and one lost lift must leave neither the touch screen nor the mouse dead.
// The loop asks holdDue() for its deadline and calls pressIfHeld() when due,
// so time stays an input (the virtual clock of tests drives it too).
#include "ui/backend.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tg::ui {

class Control;
class Window;

// What touch input may ask of the application and hand to it, and no more.
class TouchHost {
public:
    virtual std::uint64_t now() const = 0;
    // A button of the mouse itself is down.
    virtual bool mouseButtonDown() const = 0;
    // The control a press at this point of the canvas goes to, if any.
    virtual Control* targetAt(Point at) const = 0;
    // Mouse input made of a finger, dispatched as the mouse's own is.
    virtual void dispatchMouse(const InputEvent& event) = 0;
    // The control pressed now, which takes the moves until the release.
    virtual Control* pressedControl() const = 0;
    // The press ends without a release: no click follows it.
    virtual void forgetPress() = 0;
    // What hover lit in the window goes out (its onPointerLeave).
    virtual void pointerLeft(Window& window) = 0;

protected:
    ~TouchHost() = default;
};

class TouchInput {
public:
    // Long enough that a drag starting on a card leaves it first; short enough
    // that a child resting a finger sees the card turn.
    static constexpr std::uint64_t holdMs = 400;
    // This many fingers at once are a hand, not a touch.
    static constexpr std::size_t handFingers = 3;
    static constexpr std::uint64_t lostLiftMs = 3000;

    explicit TouchInput(TouchHost& host) : host_(host) {}

    // TouchDown, TouchMove or TouchUp from the backend.
    void handle(const InputEvent& event);
    // When the finger resting on a control presses it, while one waits to.
    std::optional<std::uint64_t> holdDue() const;
    void pressIfHeld();
    // Whether a finger acts now, so the mouse must wait.
    bool hasTurn() const { return phase_ == Phase::Waiting || phase_ == Phase::Pressed || phase_ == Phase::Dragged; }
    // The mouse acts: a finger silent for lostLiftMs is taken as lifted, so
    // that one lost lift cannot keep the turn from the mouse for good.
    void mouseActs();
    // A window hid: a finger that came down on one of its controls no longer
    // rests on what it touched. A window destroyed is forgotten altogether.
    void windowHidden(const Window& window);
    void forget(const Window& window);

private:
    enum class Phase {
        Idle,    // no finger on the screen
        Waiting, // one finger on the control it came down on, not pressed yet
        Pressed, // held long enough: the control is pressed until the lift
        Dragged, // left its control: acts on nothing, hover still follows it
        Void     // a hand, a palm, or the mouse first: nothing at all
    };

    void fingerDown(const InputEvent& event);
    void fingerMoved(const InputEvent& event);
    void fingerUp(const InputEvent& event);
    void forgetSilentFingers();
    void makeVoid();
    void hoverAt(Point at);
    void putOutHover();

    struct Finger {
        std::int64_t id;
        std::uint64_t lastHeard;
    };

    TouchHost& host_;
    std::vector<Finger> fingers_;
    Phase phase_ = Phase::Idle;
    std::int64_t actingFinger_ = 0;
    Point at_;
    Control* startedOn_ = nullptr;
    std::uint64_t holdDue_ = 0;
    // The window the finger's hover went to last, whose lit buttons go out at the lift.
    Window* hoverWindow_ = nullptr;
};

} // namespace tg::ui
