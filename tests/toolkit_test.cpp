// The forms toolkit on its own: mouse dispatch, radio groups, nested loops,
// timers, animated pictures, error handling, layouts and label sizing.
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/headless/headless_backend.h"
#include "ui/application.h"
#include "ui/controls.h"
#include "ui/layout.h"
#include "ui/message_box.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tg::ui {
namespace {

using Log = std::vector<std::string>;
using Kind = InputEvent::Kind;

// An application on the headless backend with virtual time. Without start()
// the test drives it directly (dispatch, runDueTimers); with start() its loop
// runs on the backend's thread. The loop ends before the application goes.
struct Rig {
    // The order matters: the backend is built on the clock, and the application on both. Members
    // are destroyed in reverse, so the application goes before what it refers to, and the
    // destructor's body has stopped the loop before that.
    VirtualClock clock;
    HeadlessBackend backend{clock};
    Application app{backend, clock};

    Rig() { app.setTitle("Toolkit Test"); }
    ~Rig() { backend.stop(); }

    // Runs the application through the backend; afterRun is called once app.run() has returned,
    // which lets a test log that moment. The function holds this, so the rig must stay where it is
    // while the loop runs.
    void start(std::function<void()> afterRun = {})
    {
        backend.start([this, afterRun] {
            app.run();
            if (afterRun)
                afterRun();
        });
    }

    // The application keeps the window and the caller gets a reference. Tests that start the loop
    // create their main window first and don't show it themselves, because app.run() does; tests
    // without a loop call show().
    Window& window(const std::string& className, Size size, WindowPosition position = WindowPosition::Default)
    {
        Window& window = app.createWindow<Window>(className);
        window.setClientSize(size);
        window.setPosition(position);
        return window;
    }

    // Input for the running loop.
    void post(Kind kind, Point at, MouseButton button = MouseButton::Left)
    {
        // The tests check state right after a post, so they count on it coming back only when the
        // loop has dealt with the event.
        backend.post(InputEvent{.kind = kind, .at = at, .button = button});
    }
    void click(Point at)
    {
        // Press and release are two separate events: if the handler of the press opens a modal
        // window, the release arrives in the nested loop.
        post(Kind::MouseDown, at);
        post(Kind::MouseUp, at);
    }
    // Clicks OK on the message box the loop waits in.
    void dismissMessageBox()
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so the checks
        // after the call still run.
        Window* box = app.activeWindow();
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->className(), MessageBoxWindow::windowClass);
        const Rect screen = box->screenBounds();
        Control* ok = box->find("btnOK");
        ASSERT_NE(ok, nullptr);
        // left() and top() count from the button's parent. Adding just the window's origin gives
        // the screen point because the button is taken to sit directly in the box; half its size
        // then moves the point to its middle.
        click({screen.left + ok->left() + ok->width() / 2, screen.top + ok->top() + ok->height() / 2});
    }
    // The message carries no target: the window that is active when it arrives gets the request,
    // so with a dialog open it closes the dialog and not the main window.
    void closeRequest() { backend.post(InputEvent{.kind = Kind::Message, .message = {.kind = MessageKind::Close}}); }

    // Input without a loop.
    void dispatch(Kind kind, Point at, MouseButton button = MouseButton::Left)
    {
        app.dispatch(InputEvent{.kind = kind, .at = at, .button = button});
    }
    void dispatchClick(Point at)
    {
        dispatch(Kind::MouseDown, at);
        dispatch(Kind::MouseUp, at);
    }
};

// The parent takes ownership through add(), so the reference returned is good as long as the
// parent keeps the control. T must be constructible without arguments; the name is what get(),
// find() and the logs go by.
template <class T> T& place(Control& parent, const std::string& name, Rect bounds)
{
    T& control = parent.add(std::make_unique<T>());
    control.setName(name);
    control.setBounds(bounds);
    return control;
}

std::string buttonName(MouseButton button)
{
    // Indexed by the enum's value, so the names must stand in the order in which MouseButton
    // declares its buttons.
    constexpr const char* names[] = {"left", "right", "middle"};
    return names[static_cast<int>(button)];
}

// Gives a handler that adds a line such as "inner down left 5,4", with the point as the control
// received it. The log is held by reference and must outlive the control, which is why tests
// declare it before the rig; the word is copied.
Control::MouseHandler logMouse(Log& log, const std::string& what)
{
    return [&log, what](Control& sender, MouseButton button, Point at) {
        log.push_back(sender.name() + " " + what + " " + buttonName(button) + " " + std::to_string(at.x) + "," +
                      std::to_string(at.y));
    };
}

// The counterpart for handlers without a button or a point; its lines have the form "r2 click".
// The log must outlive the control here too.
Control::NotifyHandler logNotify(Log& log, const std::string& what)
{
    return [&log, what](Control& sender) { log.push_back(sender.name() + " " + what); };
}

// Builds a picture of 3 x 2 pixels with one frame for each delay. The frames look alike, so tests
// tell them apart by currentFrame() and not by their pixels. A loopCount of 0 plays without end, 2
// plays twice.
GraphicPtr animation(const std::vector<int>& delaysMs, int loopCount)
{
    auto graphic = std::make_shared<Graphic>();
    graphic->width = 3;
    graphic->height = 2;
    graphic->loopCount = loopCount;
    for (int delay : delaysMs)
        graphic->frames.push_back({std::vector<std::uint32_t>(6, 0xFF000000u), delay});
    return graphic;
}

// ---- Mouse dispatch

TEST(ToolkitDispatch, PressAndMoveGoToTheTopmostVisibleEnabledControlUnderThePoint)
{
    // The changes in arrange are made before the window is shown. The name in pressed is expected
    // for a move as well as for a press.
    struct Case {
        const char* name;
        std::function<void(Control& upper, Control& inner)> arrange;
        const char* pressed;
    };
    const std::vector<Case> cases{
        {"as built", [](Control&, Control&) {}, "inner"},
        {"inner hidden", [](Control&, Control& inner) { inner.setVisible(false); }, "upper"},
        {"inner disabled", [](Control&, Control& inner) { inner.setEnabled(false); }, "upper"},
        {"upper hidden", [](Control& upper, Control&) { upper.setVisible(false); }, "lower"},
        {"upper disabled", [](Control& upper, Control&) { upper.setEnabled(false); }, "lower"},
    };
    for (const Case& c : cases) {
        for (Kind kind : {Kind::MouseDown, Kind::MouseMove}) {
            SCOPED_TRACE(std::string(c.name) + (kind == Kind::MouseDown ? ", press" : ", move"));
            Log log;
            Rig rig;
            Window& window = rig.window("Main", {400, 300});
            window.setName("window");
            auto& lower = place<Panel>(window, "lower", {0, 0, 200, 200});
            auto& upper = place<Panel>(window, "upper", {50, 50, 100, 100});
            auto& inner = place<Panel>(upper, "inner", {10, 10, 30, 30});
            // Created last and covering the point, but never hit: timers are not drawn.
            place<Timer>(window, "timer", {0, 0, 400, 300});
            // The window logs too, under a name of its own, so an event that falls through every
            // panel shows up in the log instead of vanishing.
            for (Control* control : std::initializer_list<Control*>{&window, &lower, &upper, &inner}) {
                control->onMouseDown = logMouse(log, "down");
                control->onMouseMove = logMouse(log, "move");
            }
            c.arrange(upper, inner);
            window.show();

            // The point lies in all three panels: lower covers 0 to 200, upper 50 to 150, and
            // inner, at 50 + 10, covers 60 to 90. Which one answers therefore depends on what
            // arrange hid or disabled.
            rig.dispatch(kind, {70, 70});
            // Exactly one line: the event goes to one control and is not passed on to its parent
            // or to the panel beneath.
            ASSERT_EQ(log.size(), 1u);
            // "name event button x,y": the name and the event.
            EXPECT_EQ(log[0].substr(0, log[0].find(' ', log[0].find(' ') + 1)),
                      std::string(c.pressed) + (kind == Kind::MouseDown ? " down" : " move"));
        }
    }
}

TEST(ToolkitDispatch, ClickNeedsPressAndReleaseOnTheSameControl)
{
    // Both A and B reach from 10 to 110 downwards; A covers 10 to 110 across and B 200 to 300. The
    // last point is beyond the window of 400 x 300.
    const Point inA{50, 50};
    const Point alsoInA{90, 20};
    const Point inB{250, 50};
    const Point outsideWindows{600, 500};
    struct Step {
        Kind kind;
        Point at;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        Log clicks;
    };
    // Moves between press and release don't matter, only where the two happen: dragging to B and
    // back still clicks A, while a press that hit no window makes the later release on A count for
    // nothing.
    const std::vector<Case> cases{
        {"released where pressed", {{Kind::MouseDown, inA}, {Kind::MouseUp, alsoInA}}, {"A click"}},
        {"released on another control", {{Kind::MouseDown, inA}, {Kind::MouseUp, inB}}, {}},
        {"dragged out and back", {{Kind::MouseDown, inA}, {Kind::MouseMove, inB}, {Kind::MouseMove, alsoInA}, {Kind::MouseUp, alsoInA}},
         {"A click"}},
        {"pressed outside every window", {{Kind::MouseDown, outsideWindows}, {Kind::MouseUp, inA}}, {}},
        {"released with no press", {{Kind::MouseUp, inA}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log clicks;
        Rig rig;
        Window& window = rig.window("Main", {400, 300});
        auto& a = place<Panel>(window, "A", {10, 10, 100, 100});
        auto& b = place<Panel>(window, "B", {200, 10, 100, 100});
        a.onClick = logNotify(clicks, "click");
        b.onClick = logNotify(clicks, "click");
        window.show();

        for (const Step& step : c.steps)
            rig.dispatch(step.kind, step.at);
        // The whole log is compared, so a click reported twice, or by the wrong panel, fails as
        // well.
        EXPECT_EQ(clicks, c.clicks);
    }
}

TEST(ToolkitDispatch, PressedControlTakesMovesAndReleaseInItsOwnCoordinates)
{
    // Holding on to the pressed control is checked for each button, since it must not depend on
    // the left one.
    for (MouseButton button : {MouseButton::Left, MouseButton::Right, MouseButton::Middle}) {
        const std::string name = buttonName(button);
        SCOPED_TRACE(name);
        Log log;
        Rig rig;
        // Centred on the 800 x 600 screen, so the client area starts at (200, 150).
        Window& window = rig.window("Main", {400, 300}, WindowPosition::ScreenCenter);
        auto& frame = place<Panel>(window, "frame", {20, 30, 200, 100});
        auto& inner = place<Panel>(frame, "inner", {5, 6, 50, 40});
        auto& other = place<Panel>(window, "other", {250, 30, 100, 100});
        for (Control* control : std::initializer_list<Control*>{&frame, &inner, &other}) {
            control->onMouseDown = logMouse(log, "down");
            control->onMouseMove = logMouse(log, "move");
            control->onMouseUp = logMouse(log, "up");
            control->onClick = logNotify(log, "click");
        }
        window.show();

        // On the screen, inner starts at 200 + 20 + 5 = 225 and 150 + 30 + 6 = 186, so the press
        // at (230, 190) is its point 5,4.
        rig.dispatch(Kind::MouseDown, {230, 190}, button);
        // This point is over "other", but the press still holds: inner gets it as 460 - 225 = 235
        // and 200 - 186 = 14, outside its own 50 x 40.
        rig.dispatch(Kind::MouseMove, {460, 200}, button);
        rig.dispatch(Kind::MouseUp, {460, 200}, button);
        // With the button released, the same point goes to the control under it. "other" starts at
        // (450, 180), which makes it 10,20; the button is the default argument, left.
        rig.dispatch(Kind::MouseMove, {460, 200});
        // There is no click line, because the release was not over inner, and no line from frame,
        // the parent of the pressed control.
        EXPECT_EQ(log, (Log{"inner down " + name + " 5,4", "inner move " + name + " 235,14", "inner up " + name + " 235,14",
                            "other move left 10,20"}));
    }
}

// ---- Radio buttons and check boxes

struct RadioForm {
    // The members are initialised in this order, and each step uses an earlier one: group() needs
    // the window, r2, r3 and the check box take their parent from r1, and s2 takes its from s1.
    // Moving a declaration would read a reference not yet bound.
    Window& window;
    RadioButton& r1;
    RadioButton& r2;
    RadioButton& r3;
    CheckBox& box;
    RadioButton& s1;
    RadioButton& s2;

    explicit RadioForm(Rig& rig)
        : window(rig.window("Main", {400, 300})),
          r1(place<RadioButton>(group("first", {0, 0, 200, 200}), "r1", {10, 10, 100, 20})),
          r2(place<RadioButton>(*r1.parent(), "r2", {10, 40, 100, 20})),
          r3(place<RadioButton>(*r1.parent(), "r3", {10, 70, 100, 20})),
          box(place<CheckBox>(*r1.parent(), "box", {10, 100, 100, 20})),
          s1(place<RadioButton>(group("second", {200, 0, 200, 200}), "s1", {10, 10, 100, 20})),
          s2(place<RadioButton>(*s1.parent(), "s2", {10, 40, 100, 20}))
    {
        window.show();
    }

    Control& group(const std::string& name, Rect bounds) { return place<GroupBox>(window, name, bounds); }

    // Lists the checked controls in a fixed order, r1 to s2 and then the check box, each followed
    // by a space, whatever order they were checked in: "r1 s1 box ".
    std::string checkedOnes() const
    {
        std::string result;
        for (const RadioButton* radio : {&r1, &r2, &r3, &s1, &s2})
            if (radio->checked())
                result += radio->name() + " ";
        if (box.checked())
            result += "box ";
        return result;
    }
};

TEST(ToolkitRadio, CheckingOneUnchecksOnlyItsSiblings)
{
    Rig rig;
    RadioForm form(rig);
    // One mark in the other group and one on a check box beside the radios: both must survive
    // every change made among r1, r2 and r3.
    form.s1.setChecked(true, Notify::No);
    form.box.setChecked(true, Notify::No);

    form.r1.setChecked(true, Notify::No);
    EXPECT_EQ(form.checkedOnes(), "r1 s1 box ");
    form.r3.setChecked(true, Notify::No);
    EXPECT_EQ(form.checkedOnes(), "r3 s1 box ");
    // Unchecking by code leaves the first group with nothing checked; no sibling takes its place.
    form.r3.setChecked(false, Notify::No);
    EXPECT_EQ(form.checkedOnes(), "s1 box ");
    form.s2.setChecked(true, Notify::No);
    EXPECT_EQ(form.checkedOnes(), "s2 box ");
}

TEST(ToolkitRadio, NotifyRunsOnClickOnlyForARealChange)
{
    struct Case {
        bool radio;
        bool from;
        bool to;
        Notify notify;
        bool clicks;
    };
    // The kinds differ when going from checked to unchecked: a check box reports it, a radio
    // button stays quiet even with Notify::Yes. Setting the state that is already there reports
    // nothing for either.
    const std::vector<Case> cases{
        {true, false, true, Notify::Yes, true},   {true, false, true, Notify::No, false},
        {true, true, true, Notify::Yes, false},   {true, true, false, Notify::Yes, false},
        {false, false, true, Notify::Yes, true},  {false, true, false, Notify::Yes, true},
        {false, false, true, Notify::No, false},  {false, true, true, Notify::Yes, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.radio ? "radio " : "check box ") << c.from << " -> " << c.to
                                        << (c.notify == Notify::Yes ? " notified" : " quiet"));
        Rig rig;
        RadioForm form(rig);
        Log log;
        for (Control* control : std::initializer_list<Control*>{&form.r1, &form.r2, &form.box})
            control->onClick = logNotify(log, "click");
        // r2 is checked so that checking r1 also unchecks a sibling, which must stay quiet.
        form.r2.setChecked(true, Notify::No);
        // Used twice, first quietly to reach the starting state and then for the change under
        // test. Starting r1 as checked takes the mark from r2; starting it as unchecked changes
        // nothing and leaves r2 checked.
        auto set = [&](bool checked, Notify notify) {
            if (c.radio)
                form.r1.setChecked(checked, notify);
            else
                form.box.setChecked(checked, notify);
        };
        set(c.from, Notify::No);
        // Only what the change under test reports is to be compared, not the preparation.
        log.clear();

        set(c.to, c.notify);
        // Comparing the whole log also catches a click reported by r2 when it loses its mark.
        EXPECT_EQ(log, c.clicks ? Log{c.radio ? "r1 click" : "box click"} : Log{});
    }
}

TEST(ToolkitRadio, MouseClickChecksARadioAndTogglesACheckBox)
{
    Rig rig;
    RadioForm form(rig);
    Log log;
    for (Control* control : std::initializer_list<Control*>{&form.r1, &form.r2, &form.box, &form.s1})
        control->onClick = logNotify(log, "click");
    form.r1.setChecked(true, Notify::No);
    form.s1.setChecked(true, Notify::No);

    // The first group starts at the window's corner, so a height of 45 falls in r2, which covers
    // 40 to 60, and 105 falls in the check box, which covers 100 to 120.
    rig.dispatchClick({20, 45}); // r2
    EXPECT_EQ(form.checkedOnes(), "r2 s1 ");
    // Here the mouse differs from setChecked(), which reports nothing when the state stays the
    // same.
    rig.dispatchClick({20, 45}); // r2 again: stays checked, still reports the click
    EXPECT_EQ(form.checkedOnes(), "r2 s1 ");
    rig.dispatchClick({20, 105}); // box
    EXPECT_EQ(form.checkedOnes(), "r2 s1 box ");
    rig.dispatchClick({20, 105});
    EXPECT_EQ(form.checkedOnes(), "r2 s1 ");
    // r1 lost its mark to r2 at the first click and must not report that; the check box reports
    // both checking and unchecking.
    EXPECT_EQ(log, (Log{"r2 click", "r2 click", "box click", "box click"}));
}

TEST(ToolkitRadio, OnlyTheLeftButtonChangesAState)
{
    // Each press and release: the buttons of the press and of the release.
    struct Case {
        MouseButton down;
        MouseButton up;
        bool changes;
    };
    // The two mixed pairs show that the press and the release must both be made with the left
    // button; one of them alone changes nothing.
    const Case cases[] = {
        {MouseButton::Left, MouseButton::Left, true},     {MouseButton::Right, MouseButton::Right, false},
        {MouseButton::Middle, MouseButton::Middle, false}, {MouseButton::Right, MouseButton::Left, false},
        {MouseButton::Left, MouseButton::Right, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(buttonName(c.down) + " down, " + buttonName(c.up) + " up");
        Rig rig;
        RadioForm form(rig);
        Log log;
        form.r1.onMouseDown = logMouse(log, "down");
        form.r2.onMouseDown = logMouse(log, "down");
        // A starting mark on r1 makes both outcomes visible: it moves to r2 when the click counts
        // and stays when it doesn't.
        form.r1.setChecked(true, Notify::No);
        for (Point at : {Point{20, 45}, Point{20, 105}}) { // r2, then the check box
            rig.dispatch(Kind::MouseDown, at, c.down);
            rig.dispatch(Kind::MouseUp, at, c.up);
        }
        EXPECT_EQ(form.checkedOnes(), c.changes ? "r2 box " : "r1 ");
        // The command bound to the press runs whatever the button.
        EXPECT_EQ(log, Log{"r2 down " + buttonName(c.down) + " 10,5"});
    }
}

// ---- Modal windows and nested loops

TEST(ToolkitModal, ShowModalReturnsWhenItsWindowClosesAndBlocksOtherWindows)
{
    Log log;
    Rig rig;
    Window& main = rig.window("Main", {800, 600});
    Window& dialog = rig.window("Dialog", {200, 100}, WindowPosition::ScreenCenter); // (300, 250) to (500, 350)
    auto& open = place<Panel>(main, "open", {10, 10, 100, 100});
    auto& other = place<Panel>(main, "other", {10, 400, 100, 100});
    auto& ok = place<Panel>(dialog, "ok", {0, 0, 200, 100});
    // showModal() runs a loop of its own inside this handler, so the line after it is reached only
    // when the dialog has closed.
    open.onClick = [&](Control&) {
        log.push_back("open");
        dialog.showModal();
        log.push_back("returned");
    };
    other.onClick = logNotify(log, "click");
    other.onMouseDown = logMouse(log, "down");
    ok.onClick = logNotify(log, "click");
    rig.start();

    rig.click({50, 50});
    EXPECT_TRUE(dialog.visible());
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(rig.app.activeWindow(), &dialog);
    // This point is over "other" in the main window and outside the dialog, so neither the click
    // nor the move may reach a handler. The click after them, at (400, 300), falls on the dialog's
    // panel.
    rig.click({50, 450});
    rig.post(Kind::MouseMove, {50, 450});
    rig.click({400, 300});
    EXPECT_EQ(log, (Log{"open", "ok click"}));

    // The request goes to the active window: the dialog, not the main window.
    rig.closeRequest();
    EXPECT_FALSE(dialog.visible());
    EXPECT_TRUE(main.visible());
    EXPECT_FALSE(rig.backend.ended());
    rig.click({50, 450});
    // "returned" comes before the new click: the nested loop had ended by then. "other" appears
    // for this click alone, at 50 - 10 = 40 and 450 - 400 = 50, so the clicks made while the
    // dialog was open were dropped and not kept for later.
    EXPECT_EQ(log, (Log{"open", "ok click", "returned", "other down left 40,50", "other click"}));
}

TEST(ToolkitModal, PressThatOpensAModalDoesNotClickBeneathIt)
{
    Log log;
    Rig rig;
    Window& main = rig.window("Main", {800, 600});
    Window& dialog = rig.window("Dialog", {200, 100}, WindowPosition::ScreenCenter);
    auto& tile = place<Panel>(main, "tile", {10, 10, 100, 100});
    // The modal loop runs inside the handler of the press, so the press is still being handled
    // when the move and the release arrive.
    tile.onMouseDown = [&](Control&, MouseButton, Point) {
        dialog.showModal();
        log.push_back("returned");
    };
    tile.onMouseUp = logMouse(log, "up");
    tile.onClick = logNotify(log, "click");
    rig.start();

    rig.post(Kind::MouseDown, {50, 50});
    ASSERT_TRUE(dialog.visible());
    rig.post(Kind::MouseMove, {60, 60});
    // Released over the tile where the press was, which would be a click without the dialog. The
    // tile must get neither the release nor the click, now or after the dialog has closed.
    rig.post(Kind::MouseUp, {50, 50});
    EXPECT_EQ(log, Log{});
    rig.closeRequest();
    // The single line shows that the handler went on after showModal() and that nothing was
    // delivered late.
    EXPECT_EQ(log, Log{"returned"});
}

TEST(ToolkitModal, ClosingTheMainWindowUnwindsEveryNestedLoopInnermostFirst)
{
    struct Case {
        const char* name;
        std::function<void(Rig&)> endIt;
    };
    // Two ways out that must leave the same log. In the second one virtual time never moves, so
    // the timer that closes the main window does not tick.
    const std::vector<Case> cases{
        {"a timer handler closes the main window", [](Rig& rig) { rig.backend.advance(100); }},
        {"the session ends", [](Rig& rig) { rig.backend.stop(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        Rig rig;
        Window& main = rig.window("Main", {800, 600});
        Window& outer = rig.window("Outer", {300, 200}, WindowPosition::ScreenCenter); // (250, 200) to (550, 400)
        Window& inner = rig.window("Inner", {100, 100}, WindowPosition::ScreenCenter); // (350, 250) to (450, 350)
        auto& openOuter = place<Panel>(main, "openOuter", {0, 0, 100, 100});
        auto& openInner = place<Panel>(outer, "openInner", {0, 0, 300, 200});
        auto& timer = place<Timer>(main, "closer", {});
        timer.setInterval(100);
        // Off until the inner window shows. The 100 ms then start with both dialogs open, so the
        // handler that closes the main window runs in the innermost loop.
        timer.setEnabled(false);
        timer.onTimer = [&](Control&) { rig.app.mainWindow()->close(); };
        openOuter.onClick = [&](Control&) {
            outer.showModal();
            log.push_back("outer returned");
        };
        openInner.onClick = [&](Control&) {
            inner.showModal();
            log.push_back("inner returned");
        };
        inner.onShow = [&](Control&) { timer.setEnabled(true); };
        main.onClose = [&](Control&) { log.push_back("main closed"); };
        // The function given here runs after app.run() has returned, so its line marks the end of
        // the outermost loop.
        rig.start([&] { log.push_back("run returned"); });

        // The first click opens the outer dialog from the main window. The second falls in that
        // dialog, whose one panel fills it, and opens the inner one from within the first handler.
        rig.click({50, 50});
        rig.click({400, 300});
        ASSERT_TRUE(outer.isModal());
        ASSERT_TRUE(inner.isModal());
        ASSERT_TRUE(log.empty());

        c.endIt(rig);
        EXPECT_TRUE(rig.backend.ended());
        // The main window's close handler runs first, once, and then each showModal() returns to
        // its caller, the inner before the outer. A loop that outlived the main window would leave
        // a line out.
        EXPECT_EQ(log, (Log{"main closed", "inner returned", "outer returned", "run returned"}));
        // Ending the nested loops passes through handlers that are still running, and must not be
        // taken for an error in them.
        EXPECT_TRUE(rig.backend.messageBoxes().empty());
    }
}

TEST(ToolkitLoop, WorkAfterTheNextFrameWaitsForTheFirstFrameOfTheRunningLoop)
{
    Rig rig;
    Window& main = rig.window("Main", {800, 600});
    auto& panel = place<Panel>(main, "panel", {10, 10, 100, 100});
    std::vector<int> framesBeforeTask;
    // Notes how many frames had been shown when the task ran, so one number tells both that it ran
    // and when. The same task is used again below.
    const auto task = [&] { framesBeforeTask.push_back(rig.backend.framesPresented()); };
    rig.app.afterNextFrame(task);
    // A message box while the windows are still being created draws frames of
    // its own: they do not count.
    rig.backend.start([&] {
        rig.app.messageBox("Before the loop runs");
        rig.app.run();
    });
    ASSERT_GE(rig.backend.framesPresented(), 1);
    EXPECT_TRUE(framesBeforeTask.empty());
    const int framesOfTheBox = rig.backend.framesPresented();
    // Closing the box lets messageBox() return, and only then does app.run() start and draw the
    // main window.
    rig.dismissMessageBox();
    // The main window's first frame, then the task, once.
    ASSERT_EQ(framesBeforeTask.size(), 1u);
    // The count is one above the box's frames, so the task ran after the first frame was presented
    // and before a second one: with 1 frame for the box it notes 2.
    EXPECT_EQ(framesBeforeTask[0], framesOfTheBox + 1);
    EXPECT_TRUE(main.visible());

    // Asked for while the loop runs: after the frame that shows what the handler changed.
    panel.onClick = [&](Control&) {
        panel.setColor(Color::rgb(1, 2, 3));
        rig.app.afterNextFrame(task);
    };
    const int framesBeforeClick = rig.backend.framesPresented();
    rig.click({50, 50});
    ASSERT_EQ(framesBeforeTask.size(), 2u);
    EXPECT_EQ(framesBeforeTask[1], framesBeforeClick + 1);
    // A click beside the panel asks for nothing, so the count staying at 2 shows that a task is
    // dropped once it has run.
    rig.click({50, 450});
    EXPECT_EQ(framesBeforeTask.size(), 2u);
}

// ---- Timers

TEST(ToolkitTimer, TicksEveryIntervalAtTheVirtualTimes)
{
    std::vector<std::uint64_t> ticks;
    Rig rig;
    Window& main = rig.window("Main", {800, 600});
    auto& timer = place<Timer>(main, "timer", {});
    // No interval is set on this timer: the expected times rest on its starting state, switched on
    // with 1000 ms.
    timer.onTimer = [&](Control&) { ticks.push_back(rig.app.now()); };
    rig.start();

    // One advance passes three deadlines, and each tick sees the time it was due, not the 3500 at
    // which the advance ends.
    rig.backend.advance(3500);
    EXPECT_EQ(ticks, (std::vector<std::uint64_t>{1000, 2000, 3000}));
    // The 500 ms left over from the first advance count: the next tick is due at 4000, not at
    // 4500.
    rig.backend.advance(500);
    EXPECT_EQ(ticks, (std::vector<std::uint64_t>{1000, 2000, 3000, 4000}));
}

TEST(ToolkitTimer, DisabledTimerIsSilentAndReenablingStartsAFullInterval)
{
    std::vector<std::uint64_t> ticks;
    Rig rig;
    Window& main = rig.window("Main", {800, 600});
    auto& timer = place<Timer>(main, "timer", {});
    auto& toggle = place<Panel>(main, "toggle", {0, 0, 100, 100});
    timer.onTimer = [&](Control&) { ticks.push_back(rig.app.now()); };
    toggle.onClick = [&](Control&) { timer.setEnabled(!timer.enabled()); };
    rig.start();

    rig.backend.advance(1500);
    rig.click({50, 50});
    // Switched off from 1500 to 4700. The ticks that would have come in between are neither given
    // nor made up for later.
    rig.backend.advance(3200);
    EXPECT_EQ(ticks, std::vector<std::uint64_t>{1000});
    rig.click({50, 50}); // at 4700
    // Now at 5699, one short of a full interval after 4700. The 500 ms that had passed before the
    // timer was switched off do not shorten the wait.
    rig.backend.advance(999);
    EXPECT_EQ(ticks, std::vector<std::uint64_t>{1000});
    // This ends at 6700 and passes two deadlines, 4700 + 1000 and the one after it.
    rig.backend.advance(1001);
    EXPECT_EQ(ticks, (std::vector<std::uint64_t>{1000, 5700, 6700}));
}

TEST(ToolkitTimer, TwoTimersInterleaveInDeadlineOrder)
{
    Log log;
    Rig rig;
    Window& main = rig.window("Main", {800, 600});
    for (auto [name, interval] : {std::pair{"slow", 700}, std::pair{"fast", 300}}) {
        auto& timer = place<Timer>(main, name, {});
        timer.setInterval(interval);
        // The name is taken from the sender because the loop's own variables are gone when the
        // timer ticks; the handler refers to the log and the rig, which outlive the loop.
        timer.onTimer = [&](Control& sender) { log.push_back(sender.name() + "@" + std::to_string(rig.app.now())); };
    }
    rig.start();

    rig.backend.advance(1500);
    // The slow timer is created first, yet the fast one leads, so the deadline decides and not the
    // order of creation. The two first fall due together at 2100, beyond the end of this test.
    EXPECT_EQ(log, (Log{"fast@300", "fast@600", "slow@700", "fast@900", "fast@1200", "slow@1400", "fast@1500"}));
}

TEST(ToolkitTimer, TimersTickInsideANestedModalLoop)
{
    Log log;
    Rig rig;
    Window& main = rig.window("Main", {800, 600});
    Window& dialog = rig.window("Dialog", {200, 100}, WindowPosition::ScreenCenter);
    auto& open = place<Panel>(main, "open", {0, 0, 100, 100});
    open.onClick = [&](Control&) { dialog.showModal(); };
    auto& timer = place<Timer>(main, "timer", {});
    timer.setInterval(250);
    timer.onTimer = [&](Control&) { log.push_back(std::to_string(rig.app.now()) + (dialog.visible() ? " modal" : "")); };
    rig.start();

    // The dialog opens at 100, in the middle of an interval. The ticks stay at 250, 500 and 750,
    // so opening it does not start the interval again.
    rig.backend.advance(100);
    rig.click({50, 50});
    rig.backend.advance(650);
    // The test ends with the dialog still open: the rig's destructor stops the loop, and the log,
    // declared before the rig, is still there while that happens.
    EXPECT_EQ(log, (Log{"250 modal", "500 modal", "750 modal"}));
}

TEST(ToolkitTimer, ThrowingHandlerShowsOneMessagePerTickAndKeepsTicking)
{
    int ticks = 0;
    Rig rig;
    Window& main = rig.window("Main", {800, 600});
    auto& timer = place<Timer>(main, "timer", {});
    // Each message carries its own number, so the boxes below can be matched to their ticks one by
    // one.
    timer.onTimer = [&](Control&) { throw Error("tick " + std::to_string(++ticks) + " failed"); };
    rig.start();

    // No box is dismissed in between: the second and third ticks come while earlier boxes are
    // still open, and each adds a box of its own.
    rig.backend.advance(3000);
    auto boxes = rig.backend.messageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].title, "Toolkit Test");
        EXPECT_EQ(boxes[i].text, "tick " + std::to_string(i + 1) + " failed");
    }
    rig.backend.advance(1000);
    EXPECT_EQ(rig.backend.messageBoxes().size(), 4u);
    EXPECT_FALSE(rig.backend.ended());
}

// ---- Animated pictures

// A main window whose "show" panel shows a second window holding an animated
// picture; clicking that window's "hide" panel hides the picture.
struct AnimationForm {
    // The constructor binds the handlers first and starts the loop last, so a test that holds this
    // form already has a running loop and must not start another.
    Rig& rig;
    Window& main;
    Window& viewer;
    Picture& picture;

    AnimationForm(Rig& r, GraphicPtr graphic)
        : rig(r),
          main(r.window("Main", {800, 600})),
          viewer(r.window("Viewer", {200, 100})),
          picture(place<Picture>(viewer, "picture", {0, 0, 100, 100}))
    {
        picture.setGraphic(std::move(graphic));
        // The handlers hold the window and the picture themselves and not this form, because the
        // form is declared after the rig and is gone before the rig's windows are.
        place<Panel>(main, "show", {300, 300, 100, 100}).onClick = [&shown = viewer](Control&) { shown.show(); };
        place<Panel>(viewer, "hide", {100, 0, 100, 100}).onClick = [&hidden = picture](Control&) { hidden.setVisible(false); };
        rig.start();
    }

    // The point is in the "show" panel and beyond the 200 x 100 of the viewer, so the click can be
    // used again to show it once more.
    void showViewer() { rig.click({350, 350}); }
};

TEST(ToolkitAnimation, FramesFollowTheirDelaysFromWhenTheWindowIsShown)
{
    Rig rig;
    AnimationForm form(rig, animation({100, 150, 1000}, 0));
    // Time passes before the viewer is shown. If the delays counted from the start of the program,
    // 700 ms would already mean frame 2, which lasts from 250 to 1250, instead of the frame 0
    // expected first.
    rig.backend.advance(700);
    form.showViewer();

    struct Moment {
        std::uint64_t elapsedMs;
        std::size_t frame;
    };
    // One play lasts 1250 ms; endless animations start over.
    const std::vector<Moment> moments{{0, 0},    {99, 0},   {100, 1},  {249, 1},  {250, 2},
                                    {1249, 2}, {1250, 0}, {1350, 1}, {2500, 0}, {2600, 1}};
    std::uint64_t elapsed = 0;
    for (const Moment& p : moments) {
        // Each moment counts from when the window was shown, so only the difference is advanced.
        // The moments must ascend, since the subtraction is unsigned. For the last, 2600 = 2 x
        // 1250 + 100, which is frame 1 of the third play.
        rig.backend.advance(p.elapsedMs - elapsed);
        elapsed = p.elapsedMs;
        EXPECT_EQ(form.picture.currentFrame(), p.frame) << "after " << p.elapsedMs << " ms";
    }
}

TEST(ToolkitAnimation, FiniteLoopStopsOnTheLastFrameAndNoLongerWakesTheLoop)
{
    Rig rig;
    AnimationForm form(rig, animation({100, 150, 1000}, 2));
    form.showViewer();

    // Two plays take 2 x 1250 = 2500 ms. At 1300 the second play is 50 ms old and shows frame 0;
    // at 2300 it is 1050 ms old and shows frame 2.
    rig.backend.advance(1300);
    EXPECT_EQ(form.picture.currentFrame(), 0u); // the second play
    rig.backend.advance(1000);
    EXPECT_EQ(form.picture.currentFrame(), 2u);
    // Counted while the last frame shows. The end of the second play lies in the 10 seconds that
    // follow and must neither go back to frame 0 nor have anything drawn.
    const int frames = rig.backend.framesPresented();
    rig.backend.advance(10000);
    EXPECT_EQ(form.picture.currentFrame(), 2u);
    EXPECT_EQ(rig.backend.framesPresented(), frames);
}

TEST(ToolkitAnimation, ShowingTheWindowAgainRestartsTheAnimation)
{
    Rig rig;
    AnimationForm form(rig, animation({100, 150, 1000}, 1));
    form.showViewer();
    rig.backend.advance(5000);
    ASSERT_EQ(form.picture.currentFrame(), 2u);
    // The request goes to the viewer, which is the active window. The 130 ms after it would be
    // enough for frame 1 if time ran on for a hidden picture or counted from its closing.
    rig.closeRequest();
    rig.backend.advance(130);

    form.showViewer();
    EXPECT_EQ(form.picture.currentFrame(), 0u);
    rig.backend.advance(100);
    EXPECT_EQ(form.picture.currentFrame(), 1u);
}

TEST(ToolkitAnimation, LoopWakesForFrameChangesOnlyWhileThePictureShows)
{
    struct Case {
        const char* name;
        std::function<void(Rig&)> hide;
    };
    // The first case hides the window that holds the picture and the second only the picture, by a
    // click on the "hide" panel, which covers 100 to 200 across.
    const std::vector<Case> cases{
        {"window closed", [](Rig& rig) { rig.closeRequest(); }},
        {"picture hidden", [](Rig& rig) { rig.click({150, 50}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        AnimationForm form(rig, animation({100, 150, 1000}, 0));
        form.showViewer();

        // Taken once the viewer is up, so the frame that first shows it is not counted among the
        // three.
        const int beforeFrames = rig.backend.framesPresented();
        rig.backend.advance(1250);
        // The frame changes at 100, 250 and 1250 ms and each is drawn.
        EXPECT_EQ(rig.backend.framesPresented(), beforeFrames + 3);

        c.hide(rig);
        // Counted after hiding, because hiding may itself be drawn. The 5000 ms that follow are
        // four plays, which would bring twelve more frames if the picture still woke the loop.
        const int hiddenFrames = rig.backend.framesPresented();
        rig.backend.advance(5000);
        EXPECT_EQ(rig.backend.framesPresented(), hiddenFrames);
    }
}

// ---- Errors

TEST(ToolkitErrors, ErrorInAMouseHandlerIsShownAndTheProgramRunsOn)
{
    // bind wraps a plain function in the handler type its event needs, so one test body covers
    // handlers with different arguments.
    struct Case {
        const char* event;
        std::function<void(Control&, std::function<void()>)> bind;
    };
    const std::vector<Case> cases{
        {"onMouseDown", [](Control& c, std::function<void()> f) { c.onMouseDown = [f](Control&, MouseButton, Point) { f(); }; }},
        {"onMouseUp", [](Control& c, std::function<void()> f) { c.onMouseUp = [f](Control&, MouseButton, Point) { f(); }; }},
        {"onClick", [](Control& c, std::function<void()> f) { c.onClick = [f](Control&) { f(); }; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        Log log;
        Rig rig;
        Window& main = rig.window("Main", {800, 600});
        auto& broken = place<Panel>(main, "broken", {0, 0, 100, 100});
        auto& working = place<Panel>(main, "working", {200, 0, 100, 100});
        c.bind(broken, [] { throw Error("The tile is broken"); });
        working.onClick = logNotify(log, "click");
        rig.start();

        // When the press is what throws, the release of this click arrives with the box already
        // open, and there must still be one box only.
        rig.click({50, 50});
        auto boxes = rig.backend.messageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Toolkit Test");
        EXPECT_EQ(boxes[0].text, "The tile is broken");

        // While the box shows, the window beneath takes no clicks.
        rig.click({250, 50});
        EXPECT_TRUE(log.empty());
        rig.dismissMessageBox();
        EXPECT_EQ(rig.app.activeWindow(), &main);
        rig.click({250, 50});
        // One line only: the click made while the box was open was dropped, not delivered after it
        // closed.
        EXPECT_EQ(log, Log{"working click"});
        EXPECT_EQ(rig.backend.messageBoxes().size(), 1u);
        EXPECT_FALSE(rig.backend.ended());
    }
}

// ---- Layouts

class LayoutWindow : public Window {
public:
    LayoutWindow(Application& app, const std::string& text, const HandlerTable& handlers, const PictureLoader& loader)
        : Window(app, "TLayoutForm")
    {
        // The window fills itself from the text while it is being constructed, so an error in the
        // layout leaves the constructor as an exception. "TestLayout" is the name that error
        // messages must give.
        buildWindow(*this, "TestLayout", text, handlers, loader);
    }
};

// The members added here are destroyed before the Rig part, and so before its windows. The layout
// tests drive the application without start(), so the rig's destructor has no loop to end by then.
// The log comes before the handlers, which refer to it.
struct LayoutRig : Rig {
    Log log;
    GraphicPtr art = animation({100, 100}, 0);
    std::vector<std::string> pictureRequests;
    // The explicit types matter: the table holds both kinds of handler, and a name bound to an
    // event of the other kind is an error. "pressed" is for events with a button and a point, the
    // others for plain notices.
    HandlerTable handlers{
        {"pressed", Control::MouseHandler(logMouse(log, "pressed"))},
        {"clicked", Control::NotifyHandler(logNotify(log, "clicked"))},
        {"ticked", Control::NotifyHandler(logNotify(log, "ticked"))},
        {"shown", Control::NotifyHandler([this](Control&) { log.push_back("shown"); })},
    };
    PictureLoader loader = [this](const std::string& type, int id, const std::string& name) -> GraphicPtr {
        // The request is noted before it is answered, so a picture that is refused is noted too.
        // Id 7 is the one that exists; the null given for others is what makes the builder report
        // a missing picture.
        pictureRequests.push_back(type + " " + std::to_string(id) + " " + name);
        return id == 7 ? art : nullptr;
    };

    LayoutWindow& build(const std::string& text) { return app.createWindow<LayoutWindow>(text, handlers, loader); }
};

TEST(ToolkitLayout, BuildsControlsWithTheirProperties)
{
    LayoutRig rig;
    LayoutWindow& window = rig.build(R"({
      "class": "TLayoutForm", "caption": "Hello", "clientWidth": 640, "clientHeight": 480,
      "color": [10, 20, 30], "font": {"family": "Arial", "height": -13, "bold": true}, "position": "screenCenter",
      "events": {"onShow": "shown"},
      "controls": [
        {"name": "board", "type": "panel", "bounds": [10, 20, 300, 200], "color": 65280, "font": {"height": -20},
         "events": {"onMouseDown": "pressed"},
         "controls": [
           {"name": "title", "type": "label", "bounds": [5, 5, 10, 10], "caption": "Title", "autoSize": false, "wordWrap": true},
           {"name": "choice", "type": "radiobutton", "bounds": [5, 50, 100, 20], "checked": true, "events": {"onClick": "clicked"}},
           {"name": "art", "type": "picture", "bounds": [150, 5, 10, 10], "autoSize": true, "picture": {"type": "GIF", "id": 7}},
           {"name": "blob", "type": "shape", "bounds": [150, 100, 5, 5], "brushColor": [1, 2, 3]}
         ]},
        {"name": "loose", "type": "label", "bounds": [0, 300, 50, 20], "caption": "x", "font": {"color": [200, 0, 0]}},
        {"name": "tick", "type": "timer", "interval": 250, "events": {"onTimer": "ticked"}},
        {"name": "off", "type": "timer", "interval": 100, "enabled": false, "events": {"onTimer": "ticked"}},
        {"name": "pages", "type": "pagecontrol", "bounds": [320, 20, 300, 200], "activePage": "second",
         "controls": [{"name": "first", "type": "tabsheet"}, {"name": "second", "type": "tabsheet"}]}
      ]})");

    EXPECT_EQ(window.caption(), "Hello");
    EXPECT_EQ(window.clientSize(), (Size{640, 480}));
    // "screenCenter" on the 800 x 600 screen: (800 - 640) / 2 = 80 and (600 - 480) / 2 = 60.
    EXPECT_EQ(window.screenBounds(), (Rect{80, 60, 640, 480}));
    EXPECT_EQ(window.color(), Color::rgb(10, 20, 30));
    const Font windowFont{.family = "Arial", .height = -13, .bold = true};
    EXPECT_EQ(window.font(), windowFont);

    auto& board = window.get<Panel>("board");
    // The board's layout gives only a height; family and bold come from the window's font,
    // property by property.
    const Font boardFont{.family = "Arial", .height = -20, .bold = true};
    EXPECT_EQ(board.bounds(), (Rect{10, 20, 300, 200}));
    // A colour may be a list of three or one number: 65280 is 255 x 256, so only the middle of its
    // three bytes, green, is set.
    EXPECT_EQ(board.color(), Color::rgb(0, 255, 0));
    EXPECT_EQ(board.font(), boardFont);

    auto& title = window.get<Label>("title");
    // With autoSize off the label keeps the bounds of the layout, whatever its caption and
    // wrapping need.
    EXPECT_EQ(title.bounds(), (Rect{5, 5, 10, 10}));
    EXPECT_EQ(title.caption(), "Title");
    // A label without a colour takes its parent's: "title" that of the board, and "loose" below
    // that of the window.
    EXPECT_EQ(title.color(), board.color());
    EXPECT_EQ(title.font(), boardFont);
    auto& choice = window.get<RadioButton>("choice");
    EXPECT_TRUE(choice.checked());
    EXPECT_EQ(choice.color(), board.color());
    auto& loose = window.get<Label>("loose");
    EXPECT_EQ(loose.color(), window.color());
    EXPECT_EQ(loose.font(), (Font{.family = "Arial", .height = -13, .bold = true, .color = Color::rgb(200, 0, 0)}));
    auto& blob = window.get<Shape>("blob");
    EXPECT_EQ(blob.brushColor(), Color::rgb(1, 2, 3));
    // A shape does not take the parent's colour as labels and radio buttons do, and its brush
    // colour is a property apart.
    EXPECT_NE(blob.color(), board.color());

    auto& art = window.get<Picture>("art");
    EXPECT_EQ(art.graphic(), rig.art);
    // The layout says 10 x 10, but autoSize takes the size of the picture, 3 x 2.
    EXPECT_EQ(art.bounds(), (Rect{150, 5, 3, 2}));
    // One request for the one picture. The line ends in a space because the layout gives no name,
    // which reaches the loader as an empty text.
    EXPECT_EQ(rig.pictureRequests, Log{"GIF 7 "});

    auto& pages = window.get<PageControl>("pages");
    auto& second = window.get<TabSheet>("second");
    EXPECT_EQ(pages.activePage(), &second);
    EXPECT_FALSE(window.get<TabSheet>("first").visible());
    EXPECT_TRUE(second.visible());
    // The sheet has no bounds in the layout: the page control fits it in, 2 from the left, right
    // and bottom edges of its 300 x 200 and 22 from the top.
    EXPECT_EQ(second.bounds(), (Rect{2, 22, 296, 176}));

    EXPECT_EQ(window.get<Timer>("tick").interval(), 250);
    EXPECT_FALSE(window.get<Timer>("off").enabled());
    EXPECT_TRUE(rig.log.empty()); // building runs no handler

    window.show();
    rig.dispatch(Kind::MouseDown, {80 + 10 + 200, 60 + 20 + 150});
    // Without a loop the test moves the clock and runs the timers itself. 250 ms is one interval
    // of "tick"; "off" would have been due as well, but is disabled.
    rig.clock.advance(250);
    rig.app.runDueTimers();
    rig.dispatchClick({80 + 10 + 10, 60 + 20 + 55});
    // The radio button was checked already and still reports its click. The board has a handler
    // for presses but adds no line for that one, since its child took it.
    EXPECT_EQ(rig.log, (Log{"shown", "board pressed left 200,150", "tick ticked", "choice clicked"}));
}

TEST(ToolkitLayout, RejectsAFaultyLayoutNamingWhatIsWrong)
{
    // Puts the controls into an otherwise valid layout, so each case has its one fault in the
    // controls it gives.
    const auto withControls = [](const std::string& controls) {
        return R"({"class": "TLayoutForm", "controls": [)" + controls + "]}";
    };
    struct Case {
        const char* name;
        std::string text;
        // Words the message must contain besides the name of the layout: as a rule the control at
        // fault and the name or property that is wrong.
        std::vector<std::string> named;
    };
    const std::vector<Case> cases{
        {"missing handler", withControls(R"({"name": "tile", "type": "panel", "events": {"onClick": "nowhere"}})"),
         {"tile", "nowhere"}},
        {"unknown property", withControls(R"({"name": "tile", "type": "panel", "colour": 5})"), {"tile", "colour"}},
        {"property of another type", withControls(R"({"name": "tile", "type": "panel", "interval": 5})"),
         {"tile", "interval"}},
        {"mouse handler on a click", withControls(R"({"name": "tile", "type": "panel", "events": {"onClick": "pressed"}})"),
         {"tile", "pressed", "onClick"}},
        {"click handler on a press", withControls(R"({"name": "tile", "type": "panel", "events": {"onMouseDown": "clicked"}})"),
         {"tile", "clicked", "onMouseDown"}},
        {"timer event on a panel", withControls(R"({"name": "tile", "type": "panel", "events": {"onTimer": "ticked"}})"),
         {"tile", "ticked", "onTimer"}},
        {"unknown type", withControls(R"({"name": "tile", "type": "button"})"), {"tile", "button"}},
        {"name used twice", withControls(R"({"name": "tile", "type": "panel"}, {"name": "tile", "type": "shape"})"),
         {"tile", "twice"}},
        {"colour by name", withControls(R"({"name": "tile", "type": "panel", "color": "red"})"), {"tile", "colour"}},
        {"bounds of three", withControls(R"({"name": "tile", "type": "panel", "bounds": [1, 2, 3]})"), {"tile", "bounds"}},
        {"caption not text", withControls(R"({"name": "tile", "type": "label", "caption": 5})"), {"tile"}},
        {"missing picture", withControls(R"({"name": "art", "type": "picture", "picture": {"type": "GIF", "id": 99}})"),
         {"art", "picture"}},
        {"missing active page",
         withControls(R"({"name": "pages", "type": "pagecontrol", "activePage": "third",
                          "controls": [{"name": "first", "type": "tabsheet"}]})"),
         {"pages", "third"}},
        {"layout of another window", R"({"class": "TOther"})", {"TOther"}},
        {"not JSON", R"({"class": "TLayoutForm",)", {"JSON"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutRig rig;
        try {
            rig.build(c.text);
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            // Only Error is caught. Another exception, such as one straight from a JSON parser,
            // would leave the test and fail it.
            const std::string message = error.what();
            EXPECT_NE(message.find("TestLayout"), std::string::npos) << message;
            for (const std::string& word : c.named)
                EXPECT_NE(message.find(word), std::string::npos) << message << " does not name " << word;
        }
        // A layout that fails halfway must not leave a partly built window with the application.
        EXPECT_TRUE(rig.app.windows().empty());
    }
}

// ---- Label sizing

TEST(ToolkitLabel, AutoSizeFollowsCaptionAndFont)
{
    Rig rig;
    Window& window = rig.window("Main", {800, 600});
    auto& label = place<Label>(window, "label", {10, 10, 5, 5});

    label.setCaption("Memo");
    // Kept as plain numbers: the later checks compare with this size after the label itself has
    // changed.
    const Size shortCaption{label.width(), label.height()};
    EXPECT_GT(shortCaption.width, 0);
    EXPECT_GT(shortCaption.height, 0);
    EXPECT_EQ(label.bounds().left, 10);

    label.setCaption("Memory game");
    EXPECT_GT(label.width(), shortCaption.width);
    EXPECT_EQ(label.height(), shortCaption.height);
    const int oneLineWidth = label.width();

    label.setCaption("Memory\ngame");
    // The line break counts as a second line, so the height doubles while the width goes back to
    // that of the longer line.
    EXPECT_EQ(label.height(), 2 * shortCaption.height);
    EXPECT_LT(label.width(), oneLineWidth);

    Font big = label.font();
    big.height = -30;
    // Back to the first caption before the font changes, so the growth checked below can come from
    // setFont() alone.
    label.setCaption("Memo");
    label.setFont(big);
    EXPECT_GT(label.width(), shortCaption.width);
    EXPECT_GT(label.height(), shortCaption.height);

    label.setAutoSize(false);
    // Taken after autoSize is off, so it holds whatever size the label had then; from here on a
    // caption leaves it alone.
    const Rect fixed = label.bounds();
    label.setCaption("A much longer caption than before");
    EXPECT_EQ(label.bounds(), fixed);
}

TEST(ToolkitLabel, WordWrapKeepsTheWidthAndGrowsDownwards)
{
    const std::string sentence = "the quick brown fox jumps over the lazy dog and runs away";
    const std::string oneWord = "Supercalifragilisticexpialidocious";
    struct Case {
        const char* name;
        std::function<Label&(LayoutRig&, const std::string& caption)> build;
    };
    // The same label made in two ways, so wrapping must not depend on whether its properties are
    // set one by one or read from a layout.
    const std::vector<Case> cases{
        {"built in code",
         [](LayoutRig& rig, const std::string& caption) -> Label& {
             Window& window = rig.window("Main", {800, 600});
             auto& label = place<Label>(window, "label", {10, 10, 120, 20});
             label.setWordWrap(true);
             label.setCaption(caption);
             return label;
         }},
        {"built from a layout",
         [](LayoutRig& rig, const std::string& caption) -> Label& {
             // The caption is pasted into the JSON as it is, so captions used here must not
             // contain quotes or backslashes.
             auto& window = rig.build(R"({"controls": [{"name": "label", "type": "label", "bounds": [10, 10, 120, 20],
                                          "wordWrap": true, "caption": ")" +
                                      caption + R"("}]})");
             return window.get<Label>("label");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutRig rig;
        Label& label = c.build(rig, sentence);
        // The height of a text on one line in the label's own font, so the checks below count
        // lines without knowing the font's size.
        const int lineHeight = rig.backend.textSize(label.font(), "Ag").height;
        EXPECT_EQ(label.bounds().left, 10);
        EXPECT_EQ(label.width(), 120);
        EXPECT_GE(label.height(), 3 * lineHeight);
        // The height is a whole number of lines, with no margin added and no line cut.
        EXPECT_EQ(label.height() % lineHeight, 0);

        // A word wider than the label stays whole on one line.
        label.setCaption(oneWord);
        EXPECT_EQ(label.width(), 120);
        // The label also shrinks: it held three lines or more for the sentence and comes back to
        // one for a caption without a place to break.
        EXPECT_EQ(label.height(), lineHeight);
    }
}

} // namespace
} // namespace tg::ui
