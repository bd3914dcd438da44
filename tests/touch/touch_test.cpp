// Touch screens, on the real windows driven by name: one finger acts as a
// left click, other fingers wait, a hand or a palm does nothing, a drag across
// controls acts on neither, a resting finger presses once, hover follows the
// finger and goes out at its lift, and mouse and touch never both act.
#include "app/main_window.h"
#include "settings/options_window.h"
#include "tests/board_play.h"
#include "tests/hall_of_fame_play.h"
#include "ui/touch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace tg::test {
namespace {

// The rest after which a finger presses, read from the input class so the cases follow it if it
// changes. Cases step to hold - 1 and hold / 2, so they need a value of at least 2.
constexpr std::uint64_t hold = ui::TouchInput::holdMs;
// Must stay above hold: one case advances by lostLift - hold - 1, and in unsigned arithmetic a
// smaller value would wrap round to an enormous wait.
constexpr std::uint64_t lostLift = ui::TouchInput::lostLiftMs;

// The cells of the 2 x 2 board that show a face.
std::set<int> cardsUp(Harness& h)
{
    // Cells are numbered 1 to 4, and the set holds those numbers, so a case compares which cards
    // are up without caring in what order they turned. An empty set means that no card shows a
    // face.
    std::set<int> up;
    for (int k = 1; k <= 4; ++k)
        if (faceUp(h, cellName(4, k)))
            up.insert(k);
    return up;
}

// Counts the played sounds whose name begins with CLICK and passes over the rest. It tells one
// press from two where the set of cards up would look the same.
long clickSounds(Harness& h)
{
    long count = 0;
    for (const std::string& sound : h.soundsPlayed())
        count += sound.starts_with("CLICK") ? 1 : 0;
    return count;
}

TEST(Touch, FingersOnTheCardsOfTheSmallBoard)
{
    // One row of the table: touches drives a new window, and up is what cardsUp must return
    // afterwards. The expected number of click sounds is taken from the size of up, so a row
    // doesn't state it.
    struct Case {
        const char* what;
        std::function<void(Harness&)> touches;
        std::set<int> up;
    };
    const std::vector<Case> cases = {
        {"one finger taps a card", [](Harness& h) { h.tap("img4_2"); }, {2}},
        {"a second finger during the first does nothing, lifted first",
         [](Harness& h) {
             // The second argument is the finger's id, which ties each lift to its landing. This
             // row and the next differ only in the order of the lifts, because the waiting finger
             // must not inherit the turn whichever goes first.
             h.touchDown("img4_1", 1);
             h.touchDown("img4_3", 2);
             h.touchUp(2);
             h.touchUp(1);
         },
         {1}},
        {"a second finger during the first does nothing, lifted last",
         [](Harness& h) {
             h.touchDown("img4_1", 1);
             h.touchDown("img4_3", 2);
             h.touchUp(1);
             h.touchUp(2);
         },
         {1}},
        {"a second finger tapping while the first rests does nothing",
         [](Harness& h) {
             // Fingers 2 and 3 tap one after the other, so no more than two are down at once. That
             // keeps this row clear of the three-finger rule, and finger 1 still turns card 4 at
             // its lift.
             h.touchDown("img4_4", 1);
             h.tap("img4_2", 2);
             h.tap("img4_3", 3);
             h.touchUp(1);
         },
         {4}},
        {"three fingers at once do nothing",
         [](Harness& h) {
             // No time passes between the landings, so finger 1 has not yet pressed by resting
             // when the third one arrives. Its lift then must not turn card 1 either.
             h.touchDown("img4_1", 1);
             h.touchDown("img4_2", 2);
             h.touchDown("img4_3", 3);
             h.touchUp(1);
             h.touchUp(2);
             h.touchUp(3);
         },
         {}},
        {"a third finger before the first has rested long enough voids the touch",
         [](Harness& h) {
             h.touchDown("img4_1", 1);
             h.touchDown("img4_2", 2);
             // Finger 1 ends up resting for one and a half times hold in all, long enough to press
             // on its own. Card 1 staying down shows that the third finger cancelled the pending
             // rest press as well as the lift.
             h.advance(hold / 2);
             h.touchDown("img4_3", 3);
             h.advance(hold);
             h.touchUp(3);
             h.touchUp(2);
             h.touchUp(1);
         },
         {}},
        {"a palm does nothing",
         [](Harness& h) {
             // The last argument marks the contact as a palm. Waiting twice hold before the lift
             // checks both ways of pressing, the rest and the lift.
             h.touchDown("img4_1", 1, true);
             h.advance(2 * hold);
             h.touchUp(1);
         },
         {}},
        {"a palm landing beside a finger voids the finger",
         [](Harness& h) {
             // The finger lands first and also lifts first, which alone would be a plain tap. The
             // palm has to cancel a touch already under way, while the next row checks that it
             // blocks one that starts later.
             h.touchDown("img4_1", 1);
             h.touchDown("img4_4", 2, true);
             h.touchUp(1);
             h.touchUp(2);
         },
         {}},
        {"a finger beside a palm does nothing",
         [](Harness& h) {
             h.touchDown("img4_4", 1, true);
             h.tap("img4_1", 2);
             h.touchUp(1);
         },
         {}},
        {"a drag from one card to another acts on neither",
         [](Harness& h) {
             h.touchDown("img4_1");
             h.touchMove("img4_2");
             h.touchUp();
         },
         {}},
        {"a drag away and back acts on nothing either",
         [](Harness& h) {
             // Leaving the card ends the press for good. Coming back and resting there for twice
             // hold does not start a new one, and neither does the lift.
             h.touchDown("img4_1");
             h.touchMove("img4_2");
             h.touchMove("img4_1");
             h.advance(2 * hold);
             h.touchUp();
         },
         {}},
        {"a finger moving within its card still taps it",
         [](Harness& h) {
             // The offset of 20 across and 20 up has to stay inside the card, or this row would
             // turn into a drag off it.
             const ui::Point centre = h.centreOf("img4_3");
             h.touchDownAt(centre);
             h.touchMoveTo({centre.x + 20, centre.y - 20});
             h.touchUp();
         },
         {3}},
        {"a finger resting on a card turns it once, before the lift",
         [](Harness& h) {
             // Pins the moment of the press: nothing at hold - 1, the card turned at exactly hold.
             // The further five holds and the lift must add no second press, which the click count
             // after the row would reveal.
             h.touchDown("img4_2");
             h.advance(hold - 1);
             EXPECT_TRUE(cardsUp(h).empty()) << "turned before the finger rested long enough";
             h.advance(1);
             EXPECT_EQ(cardsUp(h), std::set<int>{2}) << "not turned while the finger rests";
             h.advance(5 * hold);
             h.touchUp();
         },
         {2}},
        {"a finger resting then dragged off its card has turned it alone",
         [](Harness& h) {
             // The rest has already used up this finger's press, so neither the move onto card 1
             // nor the lift there may act again.
             h.touchDown("img4_2");
             h.advance(hold);
             h.touchMove("img4_1");
             h.touchUp();
         },
         {2}},
        {"a finger whose lift never came is forgotten once silent long enough",
         [](Harness& h) {
             // Finger 2 is the one that never lifts. Its silence runs from its landing: at
             // lostLift - 1 it still blocks finger 3, and one step later finger 4 acts. The
             // ignored tap in between must not restart that count.
             h.touchDown("img4_1", 1);
             h.touchDown("img4_2", 2);
             h.touchUp(1);
             h.advance(lostLift - 1);
             h.tap("img4_4", 3);
             EXPECT_FALSE(faceUp(h, "img4_4")) << "a finger silent for a moment was taken as lifted";
             h.advance(1);
             h.tap("img4_3", 4);
         },
         {1, 3}},
        {"a finger whose lift never came gives the mouse its turn once silent long enough",
         [](Harness& h) {
             // The rest press turns card 1 at hold, but it is no sign of life from the finger. The
             // second advance brings the silence to hold + (lostLift - hold - 1) = lostLift - 1,
             // the last moment at which the mouse is still refused.
             h.touchDown("img4_1");
             h.advance(hold);
             h.advance(lostLift - hold - 1);
             h.click("img4_2");
             EXPECT_FALSE(faceUp(h, "img4_2")) << "the mouse acted while the finger had been silent only a moment";
             h.move("imgNewGame");
             EXPECT_FALSE(h.form().imgNewGameLit) << "the mouse's hover acted while the finger had been silent only a moment";
             h.advance(1);
             h.move("imgNewGame");
             EXPECT_TRUE(h.form().imgNewGameLit) << "the mouse's move did not take the turn back";
             h.click("img4_3");
         },
         {1, 3}},
        {"a finger that moves now and then still holds the turn",
         [](Harness& h) {
             // Finger 2 stays down for 3 * (lostLift - 1) in all, far past the limit, yet each
             // move restarts its silence. The target shifts by one pixel each time, so every move
             // goes to a new position.
             h.touchDown("img4_1", 1);
             h.touchDown("img4_2", 2);
             h.touchUp(1);
             const ui::Point at = h.centreOf("img4_2");
             for (int i = 1; i <= 3; ++i) {
                 h.advance(lostLift - 1);
                 h.touchMoveTo({at.x + i, at.y}, 2);
             }
             h.tap("img4_3", 3);
             h.touchUp(2);
         },
         {1}},
        {"a tap then a mouse click turn two cards",
         [](Harness& h) {
             // No wait separates the two, so a finger that has lifted properly must hand the turn
             // to the mouse at once.
             h.tap("img4_1");
             h.click("img4_4");
         },
         {1, 4}},
        {"a mouse click while a finger rests does nothing; the finger acts",
         [](Harness& h) {
             // The clock stands still here, so card 1 turns at the lift and not by resting. The
             // complete mouse click in between has to be dropped, not saved for later.
             h.touchDown("img4_1");
             h.click("img4_2");
             h.touchUp();
         },
         {1}},
        {"a finger while the mouse button is held does nothing; the mouse acts",
         [](Harness& h) {
             h.press("img4_3");
             h.tap("img4_2");
             h.release("img4_3");
         },
         {3}},
        {"a mouse press ignored while a finger rests is not released onto the finger's card",
         [](Harness& h) {
             // Card 1 is turned by the rest before the mouse button goes down. When the button
             // comes up no finger is left to block it, so the release has to be ignored because
             // its own press was.
             h.touchDown("img4_1");
             h.advance(hold);
             h.press("img4_2");
             h.touchUp();
             h.release("img4_2");
         },
         {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets its own harness, so cards, sounds, clock and fingers do not carry over
        // from one row to the next.
        Harness h(withoutHallOfFame());
        ASSERT_TRUE(cardsUp(h).empty());
        c.touches(h);
        EXPECT_EQ(cardsUp(h), c.up);
        // Catches what the set cannot: a card pressed twice, or a press that clicked without
        // leaving a card up.
        EXPECT_EQ(clickSounds(h), static_cast<long>(c.up.size())) << "a card turned is one click sound";
        // Whatever came before, the next single tap acts again once every finger is up.
        if (c.up.size() < 2) {
            // Picks a card that is still down: 3, or 2 when 3 is the one already up. For {1}, {2},
            // {4} and the empty set it taps 3, for {3} it taps 2. Rows that end with two cards up
            // skip this check.
            const int free = c.up.contains(3) ? 2 : 3;
            h.tap(cellName(4, free));
            EXPECT_TRUE(faceUp(h, cellName(4, free))) << "a tap after the touch did not act";
        }
    }
}

TEST(Touch, TapsWorkTheWindowsAsClicksDo)
{
    // With Lock at 1 the tap on imgOptions further down leads to the notice and the numbers. With
    // Lock at 0, as in the last test, the same tap opens the Options window directly.
    Harness h(withValues({{"Lock", 1}}));
    TForm1& form = h.form();

    // The left bar and the appearance panel: arrows, sets, swatches, All Done.
    h.tap("imgGameOptions");
    EXPECT_TRUE(h.state("pnlChange").visible);
    // Read before the tap, so the check is for a step of exactly one from wherever the window
    // starts.
    const int set = form.cardSetIndex;
    h.tap("imgSetUp");
    EXPECT_EQ(form.cardSetIndex, set + 1);
    const int backing = form.backingId;
    h.tap("imgBGUp");
    EXPECT_EQ(form.backingId, backing + 1);
    h.tap("Shape107");
    EXPECT_EQ(h.state("shpCurColor").color, ui::Color::rgb(51, 0, 204));
    h.tap("rbMatch4");
    EXPECT_TRUE(*h.state("rbMatch4").checked);
    h.tap("rbPairs");
    h.tap("imgDone");
    EXPECT_FALSE(h.state("pnlChange").visible);
    h.tap("rbFour");
    EXPECT_TRUE(h.state("pnlFour").visible);
    h.tap("rbTwo");

    // The Hall of Fame page and its tabs.
    h.tap("imgHall");
    EXPECT_TRUE(h.state("pnlScores").visible);
    h.tap("imgPairsDone");
    EXPECT_FALSE(h.state("pnlScores").visible);

    // The parental lock: the notice, then the four numbers in order, all by taps.
    h.tap("imgOptions");
    ASSERT_TRUE(h.window("TForm3").visible()) << "the lockout notice";
    h.tap("TForm3.Label4");
    ASSERT_TRUE(h.state("lblLock").visible);
    // The number comes first in the pair so that sorting orders the labels by it. With tags 30,
    // 10, 40, 20 on lblLock1 to lblLock4, the taps go to lblLock2, lblLock4, lblLock1, lblLock3.
    std::vector<std::pair<std::int32_t, std::string>> numbers;
    for (const char* label : {"lblLock1", "lblLock2", "lblLock3", "lblLock4"})
        numbers.emplace_back(h.state(label).tag, label);
    std::sort(numbers.begin(), numbers.end());
    for (const auto& [number, label] : numbers)
        h.tap(label);
    ASSERT_TRUE(h.window("TForm2").visible()) << "the Options window after the lock";

    // The Options window: a switch, a link, and Back.
    h.tap("TForm2.rbSoundOff");
    EXPECT_TRUE(*h.state("TForm2.rbSoundOff").checked);
    h.tap("TForm2.rbSoundOn");
    h.tap("TForm2.imgBack");
    EXPECT_FALSE(h.window("TForm2").visible());
    // Back must close the Options window alone and leave the program running.
    EXPECT_TRUE(h.running());
}

TEST(Touch, TheInitialsWindowTakesLettersByTap)
{
    Harness h(storing({}));
    finishSmallBoard(h, 2, 10);
    ASSERT_TRUE(initialsWindowShowing(h));
    // A finger lights the letter under it, a drag to the next enters neither, and the lift puts them out.
    h.touchDown("TForm5.Label1");
    EXPECT_EQ(h.state("TForm5.Label1").fontColor, ui::colors::white);
    h.touchMove("TForm5.Label2");
    EXPECT_EQ(h.state("TForm5.Label1").fontColor, ui::colors::black);
    EXPECT_EQ(h.state("TForm5.Label2").fontColor, ui::colors::white);
    h.touchUp();
    EXPECT_EQ(h.state("TForm5.Label2").fontColor, ui::colors::black);
    for (const char* letter : {"TForm5.Label20", "TForm5.Label15", "TForm5.Label13"}) // T O M
        h.tap(letter);
    h.tap("TForm5.imgDone");
    EXPECT_FALSE(h.window("TForm5").visible());
    EXPECT_EQ(h.state("lblPairs4Ini0").caption, "TOM");
    // The page's tabs: a tap on the Steps tab shows its tables.
    auto& pages = h.get<ui::PageControl>("PageScores");
    const ui::Rect page = pages.canvasBounds();
    // The tab is reached by a point, not by a control name. Its bounds are added to the page
    // control's own corner, then half its size gives the middle: page left 40, tab left 100 and
    // width 60 give x = 170.
    const ui::Rect tab = pages.tabBounds(2);
    h.touchDownAt({page.left + tab.left + tab.width / 2, page.top + tab.top + tab.height / 2});
    h.touchUp();
    EXPECT_EQ(pages.activePage()->name(), "tabSteps");
}

TEST(Touch, HoverFollowsTheFingerAndGoesOutAtItsLift)
{
    Harness h(withoutHallOfFame());
    TForm1& form = h.form();
    h.touchDown("imgNewGame");
    EXPECT_TRUE(form.imgNewGameLit);
    EXPECT_EQ(h.state("imgNewGame").pictureId, 118);
    // Hover and press part ways here: the light moves on to the second button, although the press
    // begun on the first is already lost and the lift will act on neither.
    h.touchMove("imgGameOptions");
    EXPECT_FALSE(form.imgNewGameLit);
    EXPECT_TRUE(form.imgGameOptionsLit);
    h.touchUp();
    EXPECT_FALSE(form.imgGameOptionsLit) << "the button stays lit after the finger lifted";
    EXPECT_EQ(h.state("imgGameOptions").pictureId, 109);
    EXPECT_FALSE(h.state("pnlChange").visible) << "the drag from New Game to Game Options acted";

    // A tap that opens the appearance panel leaves nothing lit behind it.
    h.tap("imgGameOptions");
    EXPECT_TRUE(h.state("pnlChange").visible);
    EXPECT_FALSE(form.imgGameOptionsLit);
    // This button hides the panel it sits on, so its light has to go out even though the button is
    // no longer showing after the lift.
    h.touchDown("imgDone");
    EXPECT_TRUE(form.imgDoneLit);
    h.touchUp();
    EXPECT_FALSE(form.imgDoneLit);
    EXPECT_FALSE(h.state("pnlChange").visible);

    // A hand puts out what its first finger lit, and acts on nothing.
    h.touchDown("imgGameOptions", 1);
    EXPECT_TRUE(form.imgGameOptionsLit);
    // The second finger merely waits; the third makes it a hand. Both the light and the pending
    // press of finger 1 must then go, so the panel stays closed through all three lifts.
    h.touchDown("imgNewGame", 2);
    h.touchDown("img4_1", 3);
    EXPECT_FALSE(form.imgGameOptionsLit);
    for (std::int64_t finger : {1, 2, 3})
        h.touchUp(finger);
    EXPECT_FALSE(h.state("pnlChange").visible);
    EXPECT_TRUE(faceDown(h, "img4_1"));

    // The mouse lights as before and its light stays until it moves on.
    h.move("imgNewGame");
    EXPECT_TRUE(form.imgNewGameLit);
    // No event arrives during this wait, which shows that the mouse's hover does not expire with
    // time.
    h.advance(5000);
    EXPECT_TRUE(form.imgNewGameLit);
}

TEST(Touch, OptionsLightsGoOutAtTheLift)
{
    Harness h(withValues({{"Lock", 0}}, withoutHallOfFame()));
    h.tap("imgOptions");
    ASSERT_TRUE(h.window("TForm2").visible());
    // The cast gives access to the light flags, and throws if the window is of another type. The
    // reference is used again after Back has hidden the window, so the window object must outlive
    // its closing.
    TForm2& options = dynamic_cast<TForm2&>(h.window("TForm2"));
    h.touchDown("TForm2.lblReq");
    EXPECT_TRUE(options.linkLit[1]);
    // The finger passes over another control on its way, so the link's light has to go out during
    // the drag and not merely at a direct step from link to Back.
    h.touchMove("TForm2.imgDelHS");
    h.touchMove("TForm2.imgBack");
    EXPECT_TRUE(options.imgBackLit);
    h.touchUp();
    EXPECT_FALSE(options.imgBackLit);
    EXPECT_FALSE(options.linkLit[1]);
    EXPECT_TRUE(h.window("TForm2").visible()) << "the drag from a link to Back acted";
    h.tap("TForm2.imgBack");
    EXPECT_FALSE(h.window("TForm2").visible());
    EXPECT_FALSE(options.imgBackLit) << "Back is lit when the window shows next";
}

} // namespace
} // namespace tg::test
