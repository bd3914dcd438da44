// The Options window tells the parent, next to the Keyboard switch, when the
// keyboard is Off but the desktop does not keep its key combinations from the
// game: refused, not offered by this desktop, or broken by a lost focus.
#include "tests/harness.h"

#include <gtest/gtest.h>

#include <string>

namespace tg::test {
namespace {

// Plays the desktop's part by setting the answer that the harness gives about its key
// combinations, then opens the Options window and reads the warning label. The answer is set
// before the window opens, because the label is checked at once, without letting time pass. One
// table of answers and expected texts serves the tests of opening, of switching and of redrawing.
// The remaining tests change the answer while the window is open, and follow a lost focus until
// the window closes.
const std::string refusedText =
    "The keyboard is not locked now: the desktop refused to keep its own key combinations away from the game, "
    "or took them back (on GNOME with Super+Escape). A child can use them to leave the game. See Help.";
const std::string notOfferedText = "The keyboard cannot be fully locked on this desktop: it does not let a game keep its own key "
                                   "combinations away, so a child can still use them to leave the game.";
const std::string focusLostText = "The keyboard lock was broken: while a child played, a key combination or another program took the "
                                  "game out of the way. The game came back where the desktop allowed it.";

// Pairs an answer of the desktop with the text the label must then show while the keyboard is Off.
struct Case {
    const char* name;
    KeyLockdown answer;
    // Empty: no warning.
    std::string warning;
};
const Case cases[] = {
    {"in force", KeyLockdown::InForce, ""},
    {"refused", KeyLockdown::Refused, refusedText},
    {"not offered", KeyLockdown::NotOffered, notOfferedText},
    {"focus lost", KeyLockdown::FocusLost, focusLostText},
};

// Compares the caption only when a warning is expected, so a hidden label may keep whatever text
// it last had.
void expectWarning(Harness& h, const std::string& warning)
{
    EXPECT_EQ(h.state("TForm2.lblLockdownWarning").visible, !warning.empty());
    if (!warning.empty()) {
        EXPECT_EQ(h.get<ui::Label>("TForm2.lblLockdownWarning").caption(), warning);
    }
}

TEST(KeyboardLockdownWarning, WithTheKeyboardOffTheOptionsWindowSaysWhatTheDesktopAnswered)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A stored Keyboard value of 1 means Off, and 0 means On; the next test starts from 0 and
        // sees no warning until it clicks Off.
        Harness h(withValues({{"Lock", 0}, {"Keyboard", 1}}));
        h.systemKeys().answer = c.answer;
        h.press("imgOptions");
        ASSERT_TRUE(h.window("TForm2").visible());
        expectWarning(h, c.warning);
        EXPECT_FALSE(h.state("TForm2.lblWarningKeyboard").visible);
        // The warning lies beside the Keyboard pair, clear of the pair and of the information panels.
        const auto& label = h.control("TForm2.lblLockdownWarning");
        const auto& pair = h.control("TForm2.GroupBox1");
        const auto& panels = h.control("TForm2.pnlBase");
        // Sideways the label must fit between the pair and the panels, where edges may touch. In
        // height it must overlap the pair: for a pair from 100 to 150 and a label 30 high, its top
        // may lie from 71 to 149.
        EXPECT_GE(label.left(), pair.left() + pair.width());
        EXPECT_LE(label.left() + label.width(), panels.left());
        EXPECT_LT(label.top(), pair.top() + pair.height());
        EXPECT_GT(label.top() + label.height(), pair.top());
    }
}

TEST(KeyboardLockdownWarning, TheKeyboardSwitchShowsItWhenOffAndHidesItWhenOn)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h(withValues({{"Lock", 0}, {"Keyboard", 0}}));
        h.systemKeys().answer = c.answer;
        h.press("imgOptions");
        // Holds for every answer, refused ones included: while the keyboard is On, there is no
        // lock to warn about.
        expectWarning(h, "");
        h.click("TForm2.rbKeyBoardOff");
        expectWarning(h, c.warning);
        h.click("TForm2.rbKeyBoardOn");
        expectWarning(h, "");
        // The two warnings take turns: this one goes with the keyboard On, the lockdown warning
        // with Off.
        EXPECT_TRUE(h.state("TForm2.lblWarningKeyboard").visible);
    }
}

TEST(KeyboardLockdownWarning, WhileTheWindowShowsTheWarningFollowsTheDesktopWithinASecond)
{
    Harness h(withValues({{"Lock", 0}, {"Keyboard", 1}}));
    h.systemKeys().answer = KeyLockdown::Refused;
    h.press("imgOptions");
    expectWarning(h, refusedText);
    // The parent allows it in the desktop's question.
    h.systemKeys().answer = KeyLockdown::InForce;
    // No click happens in between, so the open window itself must ask again within this second,
    // both when a warning goes and when it returns.
    h.advance(1000);
    expectWarning(h, "");
    // The desktop's own key takes the keyboard back.
    h.systemKeys().answer = KeyLockdown::Refused;
    h.advance(1000);
    expectWarning(h, refusedText);
}

TEST(KeyboardLockdownWarning, AskingTheDesktopAgainDrawsNothingWhileTheAnswerStaysTheSame)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h(withValues({{"Lock", 0}, {"Keyboard", 1}}));
        h.systemKeys().answer = c.answer;
        h.press("imgOptions");
        h.release("imgOptions");
        // Lets the drawing caused by opening the window and releasing the button finish, so that
        // the count taken next is a steady baseline.
        h.advance(1000);
        const int frames = h.backend().framesPresented();
        h.advance(10'000);
        EXPECT_EQ(h.backend().framesPresented(), frames);
    }
}

TEST(KeyboardLockdownWarning, ALostFocusIsReportedOnceTheParentHasSeenTheWindow)
{
    Harness h(withValues({{"Lock", 0}, {"Keyboard", 1}}));
    h.systemKeys().answer = KeyLockdown::FocusLost;
    h.press("imgOptions");
    expectWarning(h, focusLostText);
    h.advance(3000);
    // The warning is still on the screen, so the loss does not yet count as seen; closing with
    // imgBack reports it, exactly once.
    EXPECT_EQ(h.systemKeys().reports, 0) << "not while the window shows";
    h.click("TForm2.imgBack");
    EXPECT_EQ(h.systemKeys().reports, 1);
    EXPECT_FALSE(h.window("TForm2").visible());
}

} // namespace
} // namespace tg::test
