// Dealing, turns, game control and the clock, played through the real windows.
#include "app/main_window.h"
#include "tests/board_play.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace tg::test {
namespace {

// The first number is the count of cells on the board, 4, 12, 16 or 36, and not the length of a
// side. The second runs from 1, so the last card of the largest board is "img36_36".
std::string cell(int size, int k)
{
    return "img" + std::to_string(size) + "_" + std::to_string(k);
}

// Lays the faces out as a test wants them; the deal's own faces are replaced.
void layFaces(Harness& h, int size, const std::vector<int>& faces)
{
    // Only the tags change, so the cards keep lying as they do. Cells count from 1 and the vector
    // from 0, and faces must hold at least size entries.
    for (int k = 1; k <= size; ++k)
        h.get<ui::Picture>(cell(size, k)).setTag(faces[static_cast<std::size_t>(k - 1)]);
}

// The game chosen in the appearance panel, with endings off so that a finished
// board deals the next game at once.
void chooseGameInPanel(Harness& h, const std::string& radio)
{
    // The order matters: the radio buttons are on the panel that the first click opens, and
    // leaving it with imgDone deals the board for the game just chosen.
    h.click("imgGameOptions");
    h.click(radio);
    h.click("rbAniOff");
    h.click("imgDone");
}

// A board needs cells / copies different faces, each lying exactly copies times: 16 cells of Steps
// take 8 faces twice, 36 cells of Match 4 take 9 faces four times.
TEST(Dealing, EveryFaceLiesOnItsCellsExactlyAsOftenAsTheGameNeeds)
{
    struct Case {
        const char* sizeRadio;
        const char* gameRadio;
        int cells;
        int copies;
        int cardSet;
        int faces; // of the card set
    };
    // The rows with 18 faces and 36 cells are the tight ones. Pairs and Steps need 36 / 2 = 18
    // faces there, so a deal that skipped or repeated a face could not fill the board correctly.
    const Case cases[] = {
        {"rbTwo", "rbPairs", 4, 2, 1, 26},   {"rbThree", "rbPairs", 12, 2, 2, 20},  {"rbFour", "rbSteps", 16, 2, 3, 25},
        {"rbSix", "rbPairs", 36, 2, 4, 18},  {"rbSix", "rbSteps", 36, 2, 9, 18},    {"rbSix", "rbMatch4", 36, 4, 11, 52},
        {"rbSix", "rbMatch4", 36, 4, 12, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gameRadio) + " " + c.sizeRadio + " set " + std::to_string(c.cardSet));
        Harness h;
        TForm1& form = h.form();
        // The set is put straight into the form and loaded before the game and size are chosen, so
        // each deal checked below draws from it.
        form.cardSetIndex = c.cardSet;
        form.loadCardSet();
        chooseGameInPanel(h, c.gameRadio);
        h.click(c.sizeRadio);
        // One deal could be right by luck, so three are checked. The click on imgNewGame at the
        // end of each round lays out the next.
        for (int deal = 0; deal < 3; ++deal) {
            std::map<int, int> faces;
            for (int k = 1; k <= c.cells; ++k) {
                const auto state = h.state(cell(c.cells, k));
                ASSERT_TRUE(faceDown(h, cell(c.cells, k)));
                // Face down, every card shows the same backing whatever its tag, so the picture
                // gives nothing away.
                EXPECT_EQ(state.pictureId, 101);
                ++faces[state.tag];
            }
            // With 18 faces in the set, 6 x 6 Pairs lays every one of them.
            EXPECT_EQ(static_cast<int>(faces.size()), c.cells / c.copies);
            for (const auto& [face, count] : faces) {
                EXPECT_GE(face, 1);
                EXPECT_LE(face, c.faces);
                EXPECT_EQ(count, c.copies) << "face " << face;
            }
            h.click("imgNewGame");
        }
    }
}

// Cells 1 and 3 share a face, as do 2 and 4. The first turn is a miss that counts a try and turns
// both cards back, the second a match that takes them away and leaves the others.
TEST(Turns, PairsRemovesEqualFacesAndTurnsOthersBack)
{
    Harness h;
    layFaces(h, 4, {1, 2, 1, 2});
    // The right and middle buttons turn cards just as the left one does.
    h.click(cell(4, 1), ui::MouseButton::Right);
    EXPECT_TRUE(faceUp(h, cell(4, 1)));
    // The first backing has the number 101 as well, so this number alone does not prove that the
    // card turned; the faceUp check before it does.
    EXPECT_EQ(h.state(cell(4, 1)).pictureId, 101);
    h.click(cell(4, 2), ui::MouseButton::Middle);
    EXPECT_TRUE(faceUp(h, cell(4, 2)));
    // A third card during the wait does nothing.
    h.click(cell(4, 3));
    EXPECT_TRUE(faceDown(h, cell(4, 3)));
    // The judgement comes 1000 ms after the turn's last card, so nothing is counted at 999 and the
    // next millisecond decides.
    h.advance(999);
    EXPECT_EQ(h.state("lblTries").caption, "0");
    h.advance(1);
    EXPECT_EQ(h.state("lblTries").caption, "1");
    for (int k = 1; k <= 4; ++k)
        EXPECT_TRUE(faceDown(h, cell(4, k))) << k;

    h.click(cell(4, 1));
    h.click(cell(4, 3));
    h.advance(1000);
    EXPECT_EQ(h.state("lblTries").caption, "2");
    EXPECT_FALSE(h.state(cell(4, 1)).visible);
    EXPECT_FALSE(h.state(cell(4, 3)).visible);
    EXPECT_TRUE(faceDown(h, cell(4, 2)));
}

// The same card clicked twice is still one card. If it counted as the second, it would match
// itself, and a try would appear during the five seconds of waiting.
TEST(Turns, ClickingTheFirstCardAgainKeepsTheTurnWaitingForItsSecond)
{
    Harness h;
    layFaces(h, 4, {1, 2, 1, 2});
    h.click(cell(4, 1));
    h.click(cell(4, 1));
    h.advance(5000);
    EXPECT_EQ(h.state("lblTries").caption, "0");
    EXPECT_TRUE(faceUp(h, cell(4, 1)));
    // The first card is still waiting, so this single click completes the turn with an equal face.
    h.click(cell(4, 3));
    h.advance(1000);
    EXPECT_EQ(h.state("lblTries").caption, "1");
    EXPECT_FALSE(h.state(cell(4, 1)).visible);
}

// The same two matching turns are played with endings on and off. The finished game must come out
// alike, and only the moment of the next deal differs: after the ending's window has gone, or at
// once.
TEST(Turns, AFinishedSmallBoardStopsItsClockAtTheSecondTryAndDealsTheNextGame)
{
    for (const bool endings : {true, false}) {
        SCOPED_TRACE(endings ? "endings on" : "endings off");
        Harness h(withoutHallOfFame());
        if (!endings)
            switchEndingsOff(h);
        layFaces(h, 4, {1, 2, 2, 1});
        h.click(cell(4, 1));
        h.click(cell(4, 4));
        h.advance(1000);
        // One pair is gone and the board goes on.
        EXPECT_EQ(h.state("lblTries").caption, "1");
        EXPECT_FALSE(h.state(cell(4, 1)).visible);
        EXPECT_FALSE(h.state(cell(4, 4)).visible);
        EXPECT_TRUE(faceDown(h, cell(4, 2)));
        EXPECT_TRUE(faceDown(h, cell(4, 3)));
        // The clock has run 1000 + 1500 = 2500 ms since the first card and shows whole seconds,
        // hence 2. The last turn ends at 3500 ms, so the last tick before the stop is at 3
        // seconds.
        h.advance(1500);
        EXPECT_EQ(h.state("lblTime").caption, "0:00:02");
        h.click(cell(4, 2));
        h.click(cell(4, 3));
        h.advance(1000);
        // The second try removed the last pair: its match sounded and the clock
        // stopped at the game time of its last tick.
        const auto matchSound = std::find_if(h.soundsPlayed().rbegin(), h.soundsPlayed().rend(),
                                             [](const std::string& name) { return !name.starts_with("FIN"); });
        // The sounds are searched from the newest backwards, passing over names with "FIN",
        // because an ending may already have added its own after the match.
        EXPECT_TRUE(matchSound->starts_with("SMATCH")) << *matchSound;
        // Times are fractions of a day, so multiplying by 86,400 gives seconds. The tolerance
        // allows for the rounding of such fractions.
        EXPECT_NEAR(h.form().elapsedTime * 86'400, 3, 1e-6);
        if (endings) {
            // The finished board stays, empty, with its count and time, while the ending plays.
            ASSERT_NE(h.app().activeWindow(), h.app().mainWindow());
            EXPECT_TRUE(h.app().activeWindow()->isModal());
            // Four seconds pass behind the modal window, and neither the count nor the time may
            // move with them.
            h.advance(4000);
            EXPECT_EQ(h.state("lblTries").caption, "2");
            EXPECT_EQ(h.state("lblTime").caption, "0:00:03");
            EXPECT_NEAR(h.form().elapsedTime * 86'400, 3, 1e-6);
            for (int k = 1; k <= 4; ++k)
                EXPECT_FALSE(h.state(cell(4, k)).visible) << k;
            // The longest ending has gone after 11 seconds.
            h.advance(7000);
            EXPECT_EQ(h.app().activeWindow(), h.app().mainWindow());
        }
        // The next game lies dealt and waits for its first card.
        EXPECT_EQ(h.state("lblTries").caption, "0");
        EXPECT_EQ(h.state("lblTime").caption, "0:00:00");
        for (int k = 1; k <= 4; ++k)
            EXPECT_TRUE(faceDown(h, cell(4, k))) << k;
        h.advance(5000);
        EXPECT_EQ(h.state("lblTime").caption, "0:00:00");
        // The caption is back at zero, yet elapsedTime still holds the finished game's 3 seconds:
        // dealing does not clear it.
        EXPECT_NEAR(h.form().elapsedTime * 86'400, 3, 1e-6);
    }
}

// After a miss the older card turns back and the newer one stays as the first card of the next
// turn. From then on one click completes a turn, until a match takes both cards away.
TEST(Turns, StepsLeavesTheNewerCardUpAfterAMiss)
{
    Harness h(withoutHallOfFame());
    chooseGameInPanel(h, "rbSteps");
    EXPECT_EQ(h.state("lblGame").caption, "Steps");
    // Cells 1 and 3 share a face, cells 2 and 4 another.
    layFaces(h, 4, {1, 2, 1, 2});
    const auto turn = [&](int k) {
        h.click(cell(4, k));
    };
    turn(1);
    turn(2);
    h.advance(1000);
    EXPECT_EQ(h.state("lblTries").caption, "1");
    EXPECT_TRUE(faceDown(h, cell(4, 1)));
    EXPECT_TRUE(faceUp(h, cell(4, 2)));
    // Clicking the card that stayed up changes nothing.
    turn(2);
    h.advance(2000);
    EXPECT_EQ(h.state("lblTries").caption, "1");
    // Card 2 (face 2) is already up, so card 3 (face 1) completes the second turn. It is a miss,
    // and card 3 is the one that stays.
    turn(3);
    h.advance(1000);
    EXPECT_EQ(h.state("lblTries").caption, "2");
    EXPECT_TRUE(faceDown(h, cell(4, 2)));
    EXPECT_TRUE(faceUp(h, cell(4, 3)));
    // Card 1 has the same face as card 3, which is still up, so this one click makes the match.
    turn(1);
    h.advance(1000);
    EXPECT_EQ(h.state("lblTries").caption, "3");
    EXPECT_FALSE(h.state(cell(4, 1)).visible);
    EXPECT_FALSE(h.state(cell(4, 3)).visible);
    // The match left no card up, so the last pair needs two clicks again.
    turn(2);
    turn(4);
    // Both cards are up, but the board is not complete before the judgement a second later.
    EXPECT_EQ(h.form().boardComplete, false);
    h.advance(1000);
    // The fourth try completed the board; the next game is already dealt.
    EXPECT_EQ(h.state("lblTries").caption, "0");
    for (int k = 1; k <= 4; ++k)
        EXPECT_TRUE(faceDown(h, cell(4, k))) << k;
}

TEST(Turns, Match4TurnsFourCardsAndRemovesOnlyFourEqualFaces)
{
    Harness h;
    chooseGameInPanel(h, "rbMatch4");
    std::vector<int> faces(36);
    // Integer division lays equal faces side by side: cells 1 to 4 have face 1, cells 5 to 8 face
    // 2, and so on to face 9 on cells 33 to 36.
    for (int k = 0; k < 36; ++k)
        faces[static_cast<std::size_t>(k)] = k / 4 + 1;
    layFaces(h, 36, faces);
    // Three equal faces and a fourth different one all turn back.
    for (int k : {1, 2, 3, 5})
        h.click(cell(36, k));
    // Four cards are already up and waiting for their judgement, so a fifth stays face down.
    h.click(cell(36, 6));
    EXPECT_TRUE(faceDown(h, cell(36, 6)));
    h.advance(1000);
    EXPECT_EQ(h.state("lblTries").caption, "1");
    for (int k : {1, 2, 3, 5})
        EXPECT_TRUE(faceDown(h, cell(36, k))) << k;
    // A card already turned in this turn counts once.
    for (int k : {1, 1, 2, 3})
        h.click(cell(36, k));
    // Four clicks have turned only three cards, so no judgement is due however long the wait.
    h.advance(3000);
    EXPECT_EQ(h.state("lblTries").caption, "1");
    h.click(cell(36, 4));
    h.advance(1000);
    EXPECT_EQ(h.state("lblTries").caption, "2");
    for (int k = 1; k <= 4; ++k)
        EXPECT_FALSE(h.state(cell(36, k)).visible) << k;
}

TEST(Turns, Match4FinishedWithoutAMissTakesNineTries)
{
    Harness h(withoutHallOfFame());
    chooseGameInPanel(h, "rbMatch4");
    std::vector<int> faces(36);
    // The remainder spreads the copies nine cells apart: face 1 lies on cells 1, 10, 19 and 28,
    // face 9 on cells 9, 18, 27 and 36.
    for (int k = 0; k < 36; ++k)
        faces[static_cast<std::size_t>(k)] = k % 9 + 1;
    layFaces(h, 36, faces);
    for (int set = 0; set < 9; ++set) {
        // Each earlier pass was one try, so the count equals the number of sets already removed.
        EXPECT_EQ(h.state("lblTries").caption, std::to_string(set));
        // For set 2 this clicks cells 3, 12, 21 and 30, which all have face 3.
        for (int copy = 0; copy < 4; ++copy)
            h.click(cell(36, set + 1 + 9 * copy));
        h.advance(1000);
    }
    // The ninth try is never seen as a caption: it finishes the board, and with endings off the
    // next game is dealt with its count at 0.
    EXPECT_EQ(h.state("lblTries").caption, "0");
    EXPECT_TRUE(faceDown(h, cell(36, 1)));
}

// Choosing Match 4 also chooses the 36-cell board and disables the other sizes. Choosing Pairs
// enables them again but keeps the large board until a size is clicked.
TEST(GameControl, Match4KeepsToTheLargeBoardUntilAnotherGameIsChosen)
{
    Harness h;
    h.click("imgGameOptions");
    // A click on this picture must choose the radio button rbMatch4 as a click on the button
    // itself would.
    h.click("imgMatch");
    EXPECT_TRUE(h.state("rbMatch4").checked.value());
    EXPECT_TRUE(h.state("rbSix").checked.value());
    EXPECT_EQ(h.state("lblGame").caption, "Match 4");
    for (const char* radio : {"rbTwo", "rbThree", "rbFour"})
        EXPECT_FALSE(h.state(radio).enabled) << radio;
    // The panel stays open; leaving it deals the large board.
    EXPECT_TRUE(h.state("pnlChange").visible);
    EXPECT_FALSE(h.state("pnlSix").visible);
    h.click("imgDone");
    EXPECT_TRUE(h.state("pnlSix").visible);
    EXPECT_TRUE(faceDown(h, cell(36, 36)));
    // A disabled size takes no clicks.
    h.click("rbTwo");
    EXPECT_TRUE(h.state("rbSix").checked.value());

    h.click("imgGameOptions");
    h.click("rbPairs");
    EXPECT_EQ(h.state("lblGame").caption, "Pairs");
    for (const char* radio : {"rbTwo", "rbThree", "rbFour"})
        EXPECT_TRUE(h.state(radio).enabled) << radio;
    EXPECT_TRUE(h.state("rbSix").checked.value());
    h.click("imgDone");
    h.click("rbTwo");
    EXPECT_TRUE(h.state("pnlTwo").visible);
    EXPECT_FALSE(h.state("pnlSix").visible);
    EXPECT_TRUE(faceDown(h, cell(4, 1)));
}

TEST(GameControl, SizeChoiceDealsTheChosenBoard)
{
    struct Size {
        const char* radio;
        const char* panel;
        int cells;
    };
    const Size sizes[] = {{"rbTwo", "pnlTwo", 4}, {"rbThree", "pnlThree", 12}, {"rbFour", "pnlFour", 16}, {"rbSix", "pnlSix", 36}};
    Harness h;
    // The harness starts with the 4-cell board, so beginning with rbSix makes every click in this
    // order a change of board.
    for (const char* order : {"rbSix", "rbThree", "rbTwo", "rbFour"}) {
        h.click(order);
        for (const Size& size : sizes) {
            const bool chosen = std::string(size.radio) == order;
            // The checked state is an optional, and an empty one equals neither true nor false. A
            // radio button that reported no state would therefore fail here.
            EXPECT_EQ(h.state(size.radio).checked, chosen) << order << " " << size.radio;
            EXPECT_EQ(h.state(size.panel).visible, chosen) << order << " " << size.panel;
            // Cards of the three boards not chosen must not count as lying face down, so one check
            // covers both the new deal and the hidden boards.
            for (int k = 1; k <= size.cells; ++k)
                EXPECT_EQ(faceDown(h, cell(size.cells, k)), chosen) << order << " " << cell(size.cells, k);
        }
    }
    // Clicking the size already chosen starts a new game on the same board.
    h.click(cell(36, 1));
    h.click("rbSix");
    EXPECT_TRUE(faceDown(h, cell(36, 1)));
    EXPECT_FALSE(h.form().clockRunning);
}

// Waiting before the first card costs no time. From that click on the clock runs through turns and
// misses until a new game sets it back.
TEST(GameControl, TheClockRunsFromTheFirstClickAndShowsTries)
{
    Harness h;
    layFaces(h, 4, {1, 2, 1, 2});
    h.advance(3000);
    EXPECT_EQ(h.state("lblTime").caption, "0:00:00");
    h.click(cell(4, 1));
    h.advance(999);
    EXPECT_EQ(h.state("lblTime").caption, "0:00:00");
    h.advance(1);
    EXPECT_EQ(h.state("lblTime").caption, "0:00:01");
    h.click(cell(4, 2));
    // One second has passed already, so 64 more make 65, shown as 0:01:05. The miss judged on the
    // way adds a try but does not stop the clock.
    h.advance(64'000);
    EXPECT_EQ(h.state("lblTime").caption, "0:01:05");
    EXPECT_EQ(h.state("lblTries").caption, "1");
    h.click("imgNewGame");
    EXPECT_EQ(h.state("lblTime").caption, "0:00:00");
    EXPECT_EQ(h.state("lblTries").caption, "0");
    // The new game has stopped the clock as well as clearing it: five seconds without a card leave
    // it at zero.
    h.advance(5000);
    EXPECT_EQ(h.state("lblTime").caption, "0:00:00");
}

TEST(GameControl, AGameAcrossMidnightKeepsItsTrueLength)
{
    // 23:59:50 when the program starts.
    Harness h({.timeOfDay = (86'400.0 - 10) / 86'400.0});
    h.click(cell(4, 1));
    // The time of day is 0:00:15 by now, less than at the first card. A plain difference of the
    // two would be negative, while the game has lasted 10 + 15 = 25 seconds.
    h.advance(25'000);
    EXPECT_EQ(h.state("lblTime").caption, "0:00:25");
    EXPECT_NEAR(h.form().elapsedTime * 86'400, 25, 1e-6);
}

TEST(GameControl, ClockTextShowsHoursOfTheDayOnly)
{
    // Spans are in days. Whole days drop out, so one day and 7205 seconds read 2:00:05. Fractions
    // such as 1 / 86,400 have no exact binary form, and cutting them off instead of rounding could
    // show a second too few.
    const std::pair<double, const char*> cases[] = {
        {0, "0:00:00"},
        {1.0 / 86'400, "0:00:01"},
        {(3600 + 2 * 60 + 3) / 86'400.0, "1:02:03"},
        {(23 * 3600 + 59 * 60 + 59) / 86'400.0, "23:59:59"},
        {1 + (2 * 3600 + 5) / 86'400.0, "2:00:05"},
    };
    for (const auto& [span, text] : cases)
        EXPECT_EQ(formatGameTime(span), text);
}

// The turn is left halfway through its wait. A judgement that outlived the new deal would count a
// try, or take away cards of a game in which nothing has been turned.
TEST(GameControl, ANewGameCancelsTheTurnWaitingForItsJudgement)
{
    Harness h;
    layFaces(h, 4, {1, 2, 1, 2});
    h.click(cell(4, 1));
    h.click(cell(4, 3));
    h.advance(500);
    h.click("imgNewGame");
    // The old judgement was due 500 ms after the new deal, so this wait goes well past it.
    h.advance(2000);
    EXPECT_EQ(h.state("lblTries").caption, "0");
    for (int k = 1; k <= 4; ++k)
        EXPECT_TRUE(faceDown(h, cell(4, k))) << k;
    // The new game plays normally: a turn of two cards, a miss, then a match.
    const auto sets = setsOf(dealtFaces(h, 4));
    // The faces are the deal's own this time. Each entry of sets holds the cells that share one
    // face, so this turns one card of the second face.
    h.click(cell(4, sets[1][0]));
    h.advance(1000);
    EXPECT_TRUE(faceUp(h, cell(4, sets[1][0]))) << "a turn judged with one card";
    // A card of the other face makes the turn a certain miss, whichever way the cards were dealt.
    h.click(cell(4, sets[0][0]));
    h.advance(1000);
    EXPECT_EQ(h.state("lblTries").caption, "1");
    for (int k = 1; k <= 4; ++k)
        EXPECT_TRUE(faceDown(h, cell(4, k))) << k;
    h.click(cell(4, sets[0][0]));
    h.click(cell(4, sets[0][1]));
    h.advance(1000);
    EXPECT_EQ(h.state("lblTries").caption, "2");
    for (int k : sets[0])
        EXPECT_FALSE(h.state(cell(4, k)).visible) << k;
    for (int k : sets[1])
        EXPECT_TRUE(faceDown(h, cell(4, k))) << k;
}

// Opening the panel ends the game in play: the boards disappear and the clock goes back to zero.
// Leaving it brings back the same size with a new deal.
TEST(AppearancePanel, OpeningResetsTheGameAndAllDoneDealsANewOne)
{
    Harness h;
    h.click(cell(4, 1));
    h.click("imgGameOptions");
    EXPECT_TRUE(h.state("pnlChange").visible);
    for (const char* board : {"pnlTwo", "pnlThree", "pnlFour", "pnlSix"})
        EXPECT_FALSE(h.state(board).visible) << board;
    // The card was face up a moment ago. It is hidden now because its board is.
    EXPECT_FALSE(h.state(cell(4, 1)).visible);
    EXPECT_EQ(h.state("lblTime").caption, "0:00:00");
    // The black strip around All Done counts as the button.
    h.pressAt({170, 540});
    EXPECT_FALSE(h.state("pnlChange").visible);
    EXPECT_TRUE(h.state("pnlTwo").visible);
    EXPECT_TRUE(faceDown(h, cell(4, 1)));
}

TEST(AppearancePanel, SwatchesColourAllFourBoards)
{
    Harness h;
    h.click("imgGameOptions");
    struct Case {
        const char* swatch;
        ui::Rect bounds;
        ui::Color color;
    };
    // Positions are pinned together with the colours, since a swatch in the wrong place would
    // offer the wrong colour. Shape107 stands one column of 16 pixels to the right of x 488, at 2
    // + 15 * 9 = 137 from the top.
    const Case cases[] = {
        {"Shape61", {488, 2, 14, 14}, ui::Color::rgb(10, 10, 10)},
        {"Shape91", {488, 453, 14, 14}, ui::Color::rgb(0, 255, 0)},
        {"Shape107", {504, 2 + 15 * 9, 14, 14}, ui::Color::rgb(51, 0, 204)},
        {"Shape282", {584, 437, 14, 14}, ui::Color::rgb(255, 255, 255)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(h.control(c.swatch).bounds(), c.bounds) << c.swatch;
        h.click(c.swatch);
        // One choice colours all four boards, the three hidden ones included, so a later change of
        // size keeps the colour.
        for (const char* board : {"pnlTwo", "pnlThree", "pnlFour", "pnlSix"})
            EXPECT_EQ(h.state(board).color, c.color) << c.swatch << " " << board;
        EXPECT_EQ(h.state("shpCurColor").color, c.color) << c.swatch;
    }
    // Swatches 101 to 106 do not exist; the panel holds 216.
    EXPECT_THROW(h.control("Shape101"), Error);
    int swatches = 0;
    // Each comparison adds 0 or 1. The field for the current colour is named with a small "shp",
    // so it is not counted among the swatches.
    for (auto& child : h.control("pnlChange").children())
        swatches += child->name().starts_with("Shape");
    EXPECT_EQ(swatches, 216);
    // The current colour itself takes no choice.
    h.click("shpCurColor");
    // White is the colour of Shape282, the last swatch clicked, so the click on the current colour
    // has changed nothing.
    EXPECT_EQ(h.state("pnlTwo").color, ui::Color::rgb(255, 255, 255));
}

} // namespace
} // namespace tg::test

namespace tg::test {
namespace {

TEST(AppearancePanel, BrowsingVisitsEverySetAndBackingInTurnBothWays)
{
    // Faces of card sets 1 to 18.
    const int faces[] = {26, 20, 25, 18, 19, 24, 22, 24, 18, 18, 52, 18, 47, 30, 19, 22, 38, 26};
    Harness h;
    TForm1& form = h.form();
    h.click("imgGameOptions");
    // Taken after the panel is open, so a sound of the opening click does not count against the
    // arrows.
    const std::size_t soundsBefore = h.soundsPlayed().size();

    struct Walk {
        const char* arrow;
        int first; // the number the walk starts from
        int last;
        int step;
    };
    // A full round each way: after the last number comes the first, before the first the last.
    const Walk sets[] = {{"imgSetUp", 1, 18, 1}, {"imgSetDown", 1, 18, -1}};
    for (const Walk& walk : sets) {
        int expected = walk.first;
        for (int click = 0; click < 18; ++click) {
            expected += walk.step;
            // Stepping up from 18 gives 19, which becomes 1; stepping down from 1 gives 0, which
            // becomes 18.
            expected = expected > walk.last ? walk.first : expected < walk.first ? walk.last : expected;
            h.click(walk.arrow);
            // The walk stops at the first wrong number, because each later step builds on it and
            // would only repeat the failure.
            ASSERT_EQ(form.cardSetIndex, expected) << walk.arrow << " click " << click + 1;
            // Sets count from 1 and the array from 0, so set 18 reads the last entry, 26.
            EXPECT_EQ(form.faceCount, faces[expected - 1]) << "set " << expected;
            EXPECT_EQ(h.state("imgSet").pictureSource, "Bin/Set" + std::to_string(expected) + ".zip");
            EXPECT_EQ(h.state("imgSet").pictureId, 101) << "set " << expected;
        }
        // Eighteen clicks through eighteen sets end where they began, so the walk in the other
        // direction can start from 1 as well.
        EXPECT_EQ(expected, 1);
    }
    // The backings are numbered 101 to 150, which makes 50 clicks a full round back to 101.
    const Walk backings[] = {{"imgBGUp", 101, 150, 1}, {"imgBGDown", 101, 150, -1}};
    for (const Walk& walk : backings) {
        int expected = walk.first;
        for (int click = 0; click < 50; ++click) {
            expected += walk.step;
            expected = expected > walk.last ? walk.first : expected < walk.first ? walk.last : expected;
            h.click(walk.arrow);
            ASSERT_EQ(form.backingId, expected) << walk.arrow << " click " << click + 1;
            EXPECT_EQ(h.state("imgBG").pictureSource, "Bin/BG.zip");
            EXPECT_EQ(h.state("imgBG").pictureId, expected);
        }
        EXPECT_EQ(expected, 101);
    }
    EXPECT_EQ(h.soundsPlayed().size(), soundsBefore) << "the arrows are silent";
    EXPECT_TRUE(h.messageBoxes().empty());

    // The next deal uses the chosen set and backing.
    h.click("imgSetDown");
    h.click("imgBGDown");
    h.click("imgDone");
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(h.state(cell(4, k)).pictureId, 150) << k;
        EXPECT_LE(h.state(cell(4, k)).tag, 26) << k;
    }
    // Face down, the card shows the backing's picture. Only turning it proves that the faces come
    // from the chosen set.
    h.click(cell(4, 1));
    EXPECT_EQ(h.state(cell(4, 1)).pictureSource, "Bin/Set18.zip");
}

} // namespace
} // namespace tg::test
