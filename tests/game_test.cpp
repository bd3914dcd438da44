// Dealing, turns, game control and the clock, played through the real windows.
#include "app/main_window.h"
#include "tests/harness.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace tg::test {
namespace {

std::string cell(int size, int k)
{
    return "img" + std::to_string(size) + "_" + std::to_string(k);
}

bool faceUp(Harness& h, const std::string& name)
{
    const auto state = h.state(name);
    return state.visible && state.pictureSource != "Bin/BG.zip";
}

bool faceDown(Harness& h, const std::string& name)
{
    const auto state = h.state(name);
    return state.visible && state.pictureSource == "Bin/BG.zip";
}

// Lays the faces out as a test wants them; the deal's own faces are replaced.
void layFaces(Harness& h, int size, const std::vector<int>& faces)
{
    for (int k = 1; k <= size; ++k)
        h.get<ui::Picture>(cell(size, k)).setTag(faces[static_cast<std::size_t>(k - 1)]);
}

void chooseGameInPanel(Harness& h, const std::string& radio)
{
    h.click("imgGameOptions");
    h.click(radio);
    h.click("imgDone");
}

TEST(Dealing, EveryFaceLiesOnItsCellsExactlyAsOftenAsTheGameNeeds)
{
    struct Case {
        const char* sizeRadio;
        const char* gameRadio;
        int cells;
        int copies;
        int cardSet;
    };
    const Case cases[] = {
        {"rbTwo", "rbPairs", 4, 2, 1},     {"rbThree", "rbPairs", 12, 2, 2},  {"rbFour", "rbSteps", 16, 2, 3},
        {"rbSix", "rbPairs", 36, 2, 4},    {"rbSix", "rbSteps", 36, 2, 9},    {"rbSix", "rbMatch4", 36, 4, 11},
        {"rbSix", "rbMatch4", 36, 4, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gameRadio) + " " + c.sizeRadio + " set " + std::to_string(c.cardSet));
        Harness h;
        TForm1& form = h.form();
        form.cardSetIndex = c.cardSet;
        form.loadCardSet();
        chooseGameInPanel(h, c.gameRadio);
        h.click(c.sizeRadio);
        for (int deal = 0; deal < 3; ++deal) {
            std::map<int, int> faces;
            for (int k = 1; k <= c.cells; ++k) {
                const auto state = h.state(cell(c.cells, k));
                ASSERT_TRUE(faceDown(h, cell(c.cells, k)));
                EXPECT_EQ(state.pictureId, form.backingId);
                ++faces[state.tag];
            }
            EXPECT_EQ(static_cast<int>(faces.size()), c.cells / c.copies);
            for (const auto& [face, count] : faces) {
                EXPECT_GE(face, 1);
                EXPECT_LE(face, form.faceCount);
                EXPECT_EQ(count, c.copies) << "face " << face;
            }
            // A set with exactly as many faces as the largest deal needs uses every one of them.
            if (c.cells == 36 && c.copies == 2 && form.faceCount == 18) {
                EXPECT_EQ(faces.size(), 18u);
            }
            h.click("imgNewGame");
        }
    }
}

TEST(Turns, PairsRemovesEqualFacesAndTurnsOthersBack)
{
    Harness h;
    layFaces(h, 4, {1, 2, 1, 2});
    h.click(cell(4, 1), ui::MouseButton::Right);
    EXPECT_TRUE(faceUp(h, cell(4, 1)));
    EXPECT_EQ(h.state(cell(4, 1)).pictureId, 101);
    h.click(cell(4, 2), ui::MouseButton::Middle);
    EXPECT_TRUE(faceUp(h, cell(4, 2)));
    // A third card during the wait does nothing.
    h.click(cell(4, 3));
    EXPECT_TRUE(faceDown(h, cell(4, 3)));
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

TEST(Turns, ClickingTheFirstCardAgainKeepsTheTurnWaitingForItsSecond)
{
    Harness h;
    layFaces(h, 4, {1, 2, 1, 2});
    h.click(cell(4, 1));
    h.click(cell(4, 1));
    h.advance(5000);
    EXPECT_EQ(h.state("lblTries").caption, "0");
    EXPECT_TRUE(faceUp(h, cell(4, 1)));
    h.click(cell(4, 3));
    h.advance(1000);
    EXPECT_EQ(h.state("lblTries").caption, "1");
    EXPECT_FALSE(h.state(cell(4, 1)).visible);
}

TEST(Turns, AFinishedSmallBoardTakesTwoTriesWithoutAMissAndDealsTheNextGame)
{
    Harness h;
    layFaces(h, 4, {1, 2, 2, 1});
    h.click(cell(4, 1));
    h.click(cell(4, 4));
    h.advance(1000);
    EXPECT_EQ(h.state("lblTries").caption, "1");
    EXPECT_EQ(h.form().setsMatched, 1);
    h.click(cell(4, 2));
    h.click(cell(4, 3));
    h.advance(1000);
    // The last pair completed the board and the next game is dealt at once.
    EXPECT_EQ(h.state("lblTries").caption, "0");
    EXPECT_EQ(h.state("lblTime").caption, "0:00:00");
    for (int k = 1; k <= 4; ++k)
        EXPECT_TRUE(faceDown(h, cell(4, k))) << k;
    h.advance(5000);
    EXPECT_EQ(h.state("lblTime").caption, "0:00:00");
}

TEST(Turns, StepsLeavesTheNewerCardUpAfterAMiss)
{
    Harness h;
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
    turn(3);
    h.advance(1000);
    EXPECT_EQ(h.state("lblTries").caption, "2");
    EXPECT_TRUE(faceDown(h, cell(4, 2)));
    EXPECT_TRUE(faceUp(h, cell(4, 3)));
    turn(1);
    h.advance(1000);
    EXPECT_EQ(h.state("lblTries").caption, "3");
    EXPECT_FALSE(h.state(cell(4, 1)).visible);
    EXPECT_FALSE(h.state(cell(4, 3)).visible);
    turn(2);
    turn(4);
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
    for (int k = 0; k < 36; ++k)
        faces[static_cast<std::size_t>(k)] = k / 4 + 1;
    layFaces(h, 36, faces);
    // Three equal faces and a fourth different one all turn back.
    for (int k : {1, 2, 3, 5})
        h.click(cell(36, k));
    h.click(cell(36, 6));
    EXPECT_TRUE(faceDown(h, cell(36, 6)));
    h.advance(1000);
    EXPECT_EQ(h.state("lblTries").caption, "1");
    for (int k : {1, 2, 3, 5})
        EXPECT_TRUE(faceDown(h, cell(36, k))) << k;
    // A card already turned in this turn counts once.
    for (int k : {1, 1, 2, 3})
        h.click(cell(36, k));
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
    Harness h;
    chooseGameInPanel(h, "rbMatch4");
    std::vector<int> faces(36);
    for (int k = 0; k < 36; ++k)
        faces[static_cast<std::size_t>(k)] = k % 9 + 1;
    layFaces(h, 36, faces);
    for (int set = 0; set < 9; ++set) {
        EXPECT_EQ(h.state("lblTries").caption, std::to_string(set));
        for (int copy = 0; copy < 4; ++copy)
            h.click(cell(36, set + 1 + 9 * copy));
        h.advance(1000);
    }
    EXPECT_EQ(h.state("lblTries").caption, "0");
    EXPECT_TRUE(faceDown(h, cell(36, 1)));
}

TEST(GameControl, Match4KeepsToTheLargeBoardUntilAnotherGameIsChosen)
{
    Harness h;
    h.click("imgGameOptions");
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
    Harness h;
    for (const BoardGeometry& board : boards()) {
        h.click(board.sizeRadio);
        for (const BoardGeometry& other : boards())
            EXPECT_EQ(h.state(other.panel).visible, other.cells == board.cells) << board.caption;
        for (int k = 1; k <= board.cells; ++k)
            EXPECT_TRUE(faceDown(h, board.cellName(k)));
    }
    // Clicking the size already chosen starts a new game on the same board.
    h.click(cell(36, 1));
    h.click("rbSix");
    EXPECT_TRUE(faceDown(h, cell(36, 1)));
    EXPECT_FALSE(h.form().clockRunning);
}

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
    h.advance(64'000);
    EXPECT_EQ(h.state("lblTime").caption, "0:01:05");
    EXPECT_EQ(h.state("lblTries").caption, "1");
    h.click("imgNewGame");
    EXPECT_EQ(h.state("lblTime").caption, "0:00:00");
    EXPECT_EQ(h.state("lblTries").caption, "0");
    h.advance(5000);
    EXPECT_EQ(h.state("lblTime").caption, "0:00:00");
}

TEST(GameControl, AGameAcrossMidnightKeepsItsTrueLength)
{
    // 23:59:50 when the program starts.
    Harness h({.timeOfDay = (86'400.0 - 10) / 86'400.0});
    h.click(cell(4, 1));
    h.advance(25'000);
    EXPECT_EQ(h.state("lblTime").caption, "0:00:25");
    EXPECT_NEAR(h.form().elapsedTime * 86'400, 25, 1e-6);
}

TEST(GameControl, ClockTextShowsHoursOfTheDayOnly)
{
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

TEST(GameControl, ANewGameCancelsTheTurnWaitingForItsJudgement)
{
    Harness h;
    layFaces(h, 4, {1, 2, 1, 2});
    h.click(cell(4, 1));
    h.click(cell(4, 3));
    h.advance(500);
    h.click("imgNewGame");
    h.advance(2000);
    EXPECT_EQ(h.state("lblTries").caption, "0");
    EXPECT_EQ(h.form().setsMatched, 0);
    for (int k = 1; k <= 4; ++k)
        EXPECT_TRUE(faceDown(h, cell(4, k))) << k;
    // The new game plays normally.
    const TForm1& form = h.form();
    EXPECT_EQ(form.pickCount, 0);
}

TEST(AppearancePanel, OpeningResetsTheGameAndAllDoneDealsANewOne)
{
    Harness h;
    h.click(cell(4, 1));
    h.click("imgGameOptions");
    EXPECT_TRUE(h.state("pnlChange").visible);
    for (const BoardGeometry& board : boards())
        EXPECT_FALSE(h.state(board.panel).visible);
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
    const Case cases[] = {
        {"Shape61", {488, 2, 14, 14}, ui::Color::rgb(10, 10, 10)},
        {"Shape91", {488, 453, 14, 14}, ui::Color::rgb(0, 255, 0)},
        {"Shape107", {504, 2 + 15 * 9, 14, 14}, ui::Color::rgb(51, 0, 204)},
        {"Shape282", {584, 437, 14, 14}, ui::Color::rgb(255, 255, 255)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(h.control(c.swatch).bounds(), c.bounds) << c.swatch;
        h.click(c.swatch);
        for (const BoardGeometry& board : boards())
            EXPECT_EQ(h.state(board.panel).color, c.color) << c.swatch << " " << board.panel;
        EXPECT_EQ(h.state("shpCurColor").color, c.color) << c.swatch;
    }
    // Swatches 101 to 106 do not exist; the panel holds 216.
    EXPECT_THROW(h.control("Shape101"), Error);
    int swatches = 0;
    for (auto& child : h.control("pnlChange").children())
        swatches += child->name().starts_with("Shape");
    EXPECT_EQ(swatches, 216);
    // The current colour itself takes no choice.
    h.click("shpCurColor");
    EXPECT_EQ(h.state("pnlTwo").color, ui::Color::rgb(255, 255, 255));
}

} // namespace
} // namespace tg::test

namespace tg::test {
namespace {

TEST(AppearancePanel, BrowsingSetsAndBackingsWrapsAtBothEnds)
{
    Harness h;
    TForm1& form = h.form();
    h.click("imgGameOptions");
    h.click("imgSetDown");
    EXPECT_EQ(form.cardSetIndex, 18);
    EXPECT_EQ(h.state("imgSet").pictureSource, "Bin/Set18.zip");
    h.click("imgSetUp");
    EXPECT_EQ(form.cardSetIndex, 1);
    std::set<int> visited;
    for (int step = 0; step < 18; ++step) {
        h.click("imgSetUp");
        visited.insert(form.cardSetIndex);
    }
    EXPECT_EQ(visited.size(), 18u);
    EXPECT_EQ(form.cardSetIndex, 1);

    h.click("imgBGDown");
    EXPECT_EQ(form.backingId, 150);
    EXPECT_EQ(h.state("imgBG").pictureId, 150);
    h.click("imgBGUp");
    EXPECT_EQ(form.backingId, 101);
    h.click("imgBGUp");
    EXPECT_EQ(h.state("imgBG").pictureId, 102);
    // The next deal uses the chosen set and backing.
    h.click("imgSetUp");
    h.click("imgDone");
    EXPECT_EQ(h.state(cell(4, 1)).pictureId, 102);
    h.click(cell(4, 1));
    EXPECT_EQ(h.state(cell(4, 1)).pictureSource, "Bin/Set2.zip");
}

} // namespace
} // namespace tg::test
