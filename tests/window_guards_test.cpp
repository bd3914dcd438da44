// The window guards of the keyboard lockdown: what each guard does with each
// request from outside, which window has which guard, the screen saver and
// suspend kept away by the parent's windows, and the program's own closing,
// which no guard stops.
#include "app/main_window.h"
#include "safety/window_guards.h"
#include "tests/board_play.h"
#include "tests/harness.h"

#include <gtest/gtest.h>

namespace tg::test {
namespace {

using ui::MessageKind;

// Pairs a guard's return value with the result it left in the message, so one comparison checks
// both. A request passed on is expected with result 0, which also catches a guard that writes an
// answer and then declines to consume the message.
struct Answer {
    bool consumed;
    int result;
    friend bool operator==(const Answer&, const Answer&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Answer. Without it a failed comparison would print the struct's raw bytes.
void PrintTo(const Answer& a, std::ostream* out)
{
    *out << (a.consumed ? "consumed" : "passed on") << ", result " << a.result;
}

TEST(WindowGuards, EachGuardAnswersEachRequestByTheKeyboardChoice)
{
    // One request with its four expected answers: short or full names the guard, Off or On the
    // keyboard choice.
    struct Row {
        MessageKind kind;
        Answer shortOff, shortOn, fullOff, fullOn;
    };
    const Answer passed{false, 0};
    const Answer ignored{true, 0};
    const Answer saverRefused{true, 1};
    const Answer suspendDenied{true, 0x424D5144};
    const Row rows[] = {
        {MessageKind::Close, ignored, passed, ignored, passed},
        {MessageKind::Minimize, ignored, passed, ignored, passed},
        {MessageKind::KeyDown, passed, passed, ignored, passed},
        {MessageKind::KeyUp, passed, passed, ignored, passed},
        {MessageKind::Char, passed, passed, ignored, passed},
        {MessageKind::SysKeyDown, passed, passed, ignored, passed},
        {MessageKind::SysKeyUp, passed, passed, ignored, passed},
        {MessageKind::ScreenSave, passed, passed, saverRefused, saverRefused},
        {MessageKind::QuerySuspend, passed, passed, suspendDenied, suspendDenied},
    };
    // The stored value runs against intuition: 1 means the keyboard is Off and 0 means it is On.
    // The assertion below pins that down before the rows rely on it.
    for (const int keyboard : {1, 0}) {
        Harness h(withValues({{"Keyboard", keyboard}}));
        ASSERT_EQ(keyboardOff(h.app()), keyboard == 1);
        for (const Row& row : rows) {
            SCOPED_TRACE(static_cast<int>(row.kind));
            // Each guard gets a message of its own because the answer is written into it. With a
            // shared one, a result left by the short guard could pass for the full guard's.
            ui::WindowMessage shortMessage{.kind = row.kind};
            const bool shortConsumed = shortWindowGuard(h.app(), shortMessage);
            ui::WindowMessage fullMessage{.kind = row.kind};
            const bool fullConsumed = fullWindowGuard(h.app(), fullMessage);
            // With keyboard 1 the Off columns apply. KeyDown, for instance, must then come back as
            // {false, 0} from the short guard and {true, 0} from the full one.
            EXPECT_EQ((Answer{shortConsumed, shortMessage.result}), keyboard ? row.shortOff : row.shortOn);
            EXPECT_EQ((Answer{fullConsumed, fullMessage.result}), keyboard ? row.fullOff : row.fullOn);
        }
    }
}

TEST(WindowGuards, TheGuardsFollowTheKeyboardPairMessageByMessage)
{
    // With Lock at 0 the press opens the Options window directly, so its radio buttons can be
    // clicked. Keyboard is not set here, so the first expectation also relies on Off being the
    // default.
    Harness h(withValues({{"Lock", 0}}));
    h.press("imgOptions");
    ui::WindowMessage close{.kind = MessageKind::Close};
    EXPECT_TRUE(shortWindowGuard(h.app(), close));
    h.click("TForm2.rbKeyBoardOn");
    EXPECT_FALSE(shortWindowGuard(h.app(), close));
    h.click("TForm2.rbKeyBoardOff");
    EXPECT_TRUE(shortWindowGuard(h.app(), close));
}

TEST(WindowGuards, UntilTheOptionsWindowExistsTheKeyboardCountsAsOn)
{
    // Built by hand instead of through the Harness, so no window is ever created. The backend and
    // the application take references to what is declared above them, so this order must stay.
    VirtualClock clock;
    HeadlessBackend backend(clock);
    ui::Application app(backend, clock);
    EXPECT_FALSE(keyboardOff(app));
    ui::WindowMessage close{.kind = MessageKind::Close};
    EXPECT_FALSE(shortWindowGuard(app, close));
    ui::WindowMessage key{.kind = MessageKind::KeyDown};
    EXPECT_FALSE(fullWindowGuard(app, key));
}

// The window a request from outside reaches, brought up the way a user does.
struct Scene {
    // The class name expected of the active window. TForm12 stands for whichever ending shows, as
    // activeWindow() explains.
    const char* window;
    bool fullGuard;
    std::map<std::string, std::int32_t> values;
    // Runs on a started Harness that already has the scene's values. It is empty for the main
    // window, which shows from the start.
    std::function<void(Harness&)> bringUp;
};

// Wins the board without guessing: the dealt faces are read first, and setsOf() groups the cells
// to be clicked together. The clock moves on after each group, before the next one is clicked.
void finishSmallBoard(Harness& h)
{
    for (const auto& set : setsOf(dealtFaces(h, 4))) {
        for (int k : set)
            h.click(cellName(4, k));
        h.advance(1000);
    }
}

// The values steer the same action to different windows. Pressing imgOptions opens TForm2 when
// Lock is 0 but the TForm3 notice when Lock keeps its default, and a finished board leads to an
// ending or to the initials depending on HallOfFame and Ani.
const Scene scenes[] = {
    {"TForm1", false, {}, [](Harness&) {}},
    {"TForm12", false, {{"HallOfFame", 0}}, finishSmallBoard},
    // A first result enters the empty Hall of Fame and asks for initials.
    {"TForm5", false, {{"Ani", 0}}, finishSmallBoard},
    {"TForm2", true, {{"Lock", 0}}, [](Harness& h) { h.press("imgOptions"); }},
    {"TForm3", true, {}, [](Harness& h) { h.press("imgOptions"); }},
    {"TForm4", true, {{"Lock", 0}}, [](Harness& h) { h.press("imgHelp"); }},
};

// The ending shown is the generator's choice: the scene's window is whichever shows.
ui::Window& activeWindow(Harness& h, const Scene& scene)
{
    ui::Window* active = h.app().activeWindow();
    // Accepts a longer name that begins with TForm1, such as TForm12, but not TForm1 itself. A
    // board that failed to finish would leave the main window active and be caught here.
    if (std::string(scene.window) == "TForm12")
        EXPECT_TRUE(active->className().starts_with("TForm1") && active->className() != "TForm1") << active->className();
    else
        EXPECT_EQ(active->className(), scene.window);
    return *active;
}

TEST(WindowGuards, EveryWindowHasItsGuardAgainstCloseAndMinimise)
{
    for (const Scene& scene : scenes) {
        for (const int keyboard : {1, 0}) {
            for (const MessageKind kind : {MessageKind::Close, MessageKind::Minimize}) {
                SCOPED_TRACE(std::string(scene.window) + (keyboard ? ", keyboard Off, " : ", keyboard On, ") +
                             (kind == MessageKind::Close ? "close" : "minimise"));
                // The scene is const and used four times, so its values are copied before Keyboard
                // is added. Each combination also needs a new Harness, since a close that is
                // honoured can end the program.
                auto values = scene.values;
                values["Keyboard"] = keyboard;
                Harness h(withValues(values));
                scene.bringUp(h);
                ui::Window& window = activeWindow(h, scene);
                // The guard's kind: only the parent's windows refuse the screen saver.
                ui::WindowMessage save{.kind = MessageKind::ScreenSave};
                // Delivered straight to the window so that the answer can be read back from the
                // message. The expected result does not depend on the keyboard, because the full
                // guard refuses the screen saver under both choices.
                window.deliver(save);
                EXPECT_EQ(save.result, scene.fullGuard ? 1 : 0);

                h.sendMessage(kind);
                const bool honoured = keyboard == 0;
                // The main window closed ends the program; so does the help notice, after which Help goes on.
                const bool ends = kind == MessageKind::Close && honoured &&
                                  (std::string(scene.window) == "TForm1" || std::string(scene.window) == "TForm4");
                // This installation has no help page: Help says so in a box before the end.
                if (ends && std::string(scene.window) == "TForm4") {
                    ASSERT_TRUE(h.messageBoxShowing());
                    h.dismissMessageBox();
                }
                ASSERT_EQ(h.running(), !ends);
                if (ends)
                    continue;
                if (kind == MessageKind::Close) {
                    EXPECT_EQ(window.visible(), !honoured);
                } else {
                    // A minimised window still counts as visible, so visibility cannot tell the
                    // two outcomes apart. The backend's count does: 1 when the request was
                    // honoured, 0 when the guard consumed it.
                    EXPECT_EQ(h.backend().minimizeCount(), honoured ? 1 : 0);
                    EXPECT_TRUE(window.visible());
                }
                if (!honoured) {
                    EXPECT_EQ(h.app().activeWindow(), &window);
                }
            }
        }
    }
}

TEST(WindowGuards, TheParentsWindowsKeepTheScreenSaverAndSuspendAwayWhileTheyShowAndOnlyThen)
{
    // Both choices must give the same pairs throughout: what keeps the screen saver away is the
    // window showing, not the keyboard setting.
    for (const int keyboard : {1, 0}) {
        SCOPED_TRACE(keyboard ? "keyboard Off" : "keyboard On");
        Harness h(withValues({{"Keyboard", keyboard}, {"HallOfFame", 0}}));
        // Captures the Harness by reference and asks the backend anew on each call, so every check
        // sees the state of that moment.
        const auto allowed = [&] { return std::pair{h.backend().screenSaverAllowed(), h.backend().suspendAllowed()}; };
        EXPECT_EQ(allowed(), (std::pair{true, true})) << "the game alone";
        h.press("imgOptions");
        ASSERT_TRUE(h.window("TForm3").visible());
        EXPECT_EQ(allowed(), (std::pair{false, false})) << "the lockout notice";
        h.press("TForm3.Label4");
        EXPECT_EQ(allowed(), (std::pair{true, true})) << "the numbers wait";
        h.passParentalLock();
        ASSERT_TRUE(h.window("TForm2").visible());
        EXPECT_EQ(allowed(), (std::pair{false, false})) << "the Options window";
        // Turning the lock off here lets the later press on imgHelp reach the help notice
        // directly. Without it the numbers would be asked for again.
        h.click("TForm2.rbLockOff");
        h.press("TForm2.imgBack");
        EXPECT_EQ(allowed(), (std::pair{true, true})) << "back to the game";
        // An ending is no parent's window.
        h.click("imgNewGame");
        finishSmallBoard(h);
        ASSERT_NE(h.app().activeWindow(), &h.form());
        EXPECT_EQ(allowed(), (std::pair{true, true})) << "an ending";
        // Lets the ending close by itself, so that the main window is active again and imgHelp can
        // be pressed.
        h.advance(12'000);
        h.press("imgHelp");
        ASSERT_TRUE(h.window("TForm4").visible());
        EXPECT_EQ(allowed(), (std::pair{false, false})) << "the help notice";
    }
}

TEST(WindowGuards, TheProgramsOwnClosingIsNeverStoppedWithTheKeyboardOff)
{
    struct Case {
        const char* what;
        std::map<std::string, std::int32_t> values;
        std::function<void(Harness&)> close;
        // Tells whether the closing took effect. For some cases that means the program has
        // stopped, for others that one window has gone while the game runs on.
        std::function<bool(Harness&)> closed;
    };
    const Case cases[] = {
        {"Exit", {{"Lock", 0}}, [](Harness& h) { h.press("imgExit"); }, [](Harness& h) { return !h.running(); }},
        {"Exit after the lock", {}, [](Harness& h) { h.pressThroughTheLock("imgExit"); },
         [](Harness& h) { return !h.running(); }},
        {"Back to the Fun", {{"Lock", 0}},
         [](Harness& h) {
             h.press("imgOptions");
             h.press("TForm2.imgBack");
         },
         [](Harness& h) { return !h.window("TForm2").visible(); }},
        {"a notice dismissed", {},
         [](Harness& h) {
             h.press("imgOptions");
             h.press("TForm3.Label4");
         },
         [](Harness& h) { return !h.window("TForm3").visible(); }},
        {"an ending's last tick", {{"HallOfFame", 0}},
         [](Harness& h) {
             finishSmallBoard(h);
             h.advance(11'000);
         },
         [](Harness& h) { return h.app().activeWindow() == &h.form(); }},
        {"the session's end", {}, [](Harness& h) { h.quit(); }, [](Harness& h) { return !h.running(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto values = c.values;
        // Set last, over the case's own values. This is the choice under which both guards consume
        // a Close, so a closing of the program's own that was sent through a guard would fail
        // here.
        values["Keyboard"] = 1;
        Harness h(withValues(values));
        c.close(h);
        EXPECT_TRUE(c.closed(h));
        if (!h.running()) {
            EXPECT_EQ(h.exitCode(), 0);
            EXPECT_TRUE(h.messageBoxes().empty());
            EXPECT_FALSE(h.systemKeys().locked()) << "the shutdown gave the keys back";
        }
    }
}

} // namespace
} // namespace tg::test
