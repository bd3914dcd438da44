// Ranking a finished game: its tries and its time are offered to the table of
// its game and board; a result that enters a list asks once for initials and
// leaves the page on screen with the new entries blue; one that enters
// neither changes nothing and the next game is dealt at once.
#include "halloffame/hall_of_fame.h"
#include "settings/options_window.h"
#include "tests/hall_of_fame_play.h"

#include <gtest/gtest.h>

namespace tg::test {
namespace {

// Colours are compared exactly: a label in neither blue nor black fails in blueLabels.
const ui::Color blue = ui::Color::rgb(0, 0, 255);
const ui::Color black = ui::Color::rgb(0, 0, 0);

using Moves = std::array<std::int32_t, 5>;
using Initials = std::array<std::string, 5>;

// Calls insertResult directly, without a program running, to pin down where a result goes and how
// the two arrays move together.
TEST(Ranking, AResultGoesAfterEveryEqualEntryAndEntersAListAtMostOnce)
{
    struct Case {
        const char* what;
        Moves list;
        std::int32_t result;
        Moves after;
        std::optional<int> slot;
    };
    // The expected place is the one after the last entry that is not above the result. For 8 in 5,
    // 8, 8, 12, 9999 that entry is the second 8, so the slot is 3 and 9999 drops out. If the fifth
    // entry itself is not above the result, nothing is entered, even where an earlier entry is
    // higher.
    const Case cases[] = {
        {"an empty list", {9999, 9999, 9999, 9999, 9999}, 7, {7, 9999, 9999, 9999, 9999}, 0},
        {"after two equal entries", {5, 8, 8, 12, 9999}, 8, {5, 8, 8, 8, 12}, 3},
        {"equal to the first", {5, 8, 8, 12, 20}, 5, {5, 5, 8, 8, 12}, 1},
        {"better than all", {5, 8, 8, 12, 20}, 4, {4, 5, 8, 8, 12}, 0},
        {"just better than the fifth", {5, 8, 8, 12, 20}, 19, {5, 8, 8, 12, 19}, 4},
        {"equal to the fifth of a full list", {5, 8, 8, 12, 20}, 20, {5, 8, 8, 12, 20}, std::nullopt},
        {"worse than all", {5, 8, 8, 12, 20}, 21, {5, 8, 8, 12, 20}, std::nullopt},
        {"9999 tries into an empty list", {9999, 9999, 9999, 9999, 9999}, 9999, {9999, 9999, 9999, 9999, 9999}, std::nullopt},
        // Edited by hand: the last slot but one takes 25, and so would the first after the move.
        {"a list out of order", {30, 10, 20, 40, 50}, 25, {30, 10, 20, 25, 40}, 3},
        {"out of order, a fifth entry lower than the result", {5, 20, 3, 9, 1}, 4, {5, 20, 3, 9, 1}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Moves list = c.list;
        // Five different initials make any wrong move visible, also between entries with equal
        // results.
        Initials initials{"A", "B", "C", "D", "E"};
        EXPECT_EQ(insertResult(list, initials, c.result, std::string("NEW")), c.slot);
        EXPECT_EQ(list, c.after);
        Initials expected{"A", "B", "C", "D", "E"};
        if (c.slot) {
            // Moves from the end down, so that each entry is copied before it is overwritten. For
            // slot 3, D goes over E and NEW over D, giving A, B, C, NEW, D.
            for (int k = 4; k > *c.slot; --k)
                expected[static_cast<std::size_t>(k)] = expected[static_cast<std::size_t>(k - 1)];
            expected[static_cast<std::size_t>(*c.slot)] = "NEW";
        }
        EXPECT_EQ(initials, expected);
    }
}

TEST(Ranking, TimesCompareAsDoublesAndTheEmptyTimeIsNeverBeaten)
{
    using Times = std::array<double, 5>;
    // The last millisecond of a day, 23:59:59.999, as a fraction of the day. It stands for an
    // empty entry, so a result of just this value is equal to it and does not enter.
    const double empty = 86'399'999.0 / 86'400'000.0;
    const Times emptyList{empty, empty, empty, empty, empty};
    struct Case {
        const char* what;
        Times list;
        double result;
        std::optional<int> slot;
    };
    const Case cases[] = {
        {"a game time into an empty list", emptyList, gameSeconds(70), 0},
        {"23:59:59.999 into an empty list", emptyList, empty, std::nullopt},
        {"a negative span is best", {gameSeconds(1), empty, empty, empty, empty}, -gameSeconds(5), 0},
        {"a thousandth less than a stored time", {gameSeconds(60), empty, empty, empty, empty}, gameSeconds(60) - 1e-9, 0},
        {"equal to a stored time", {gameSeconds(60), empty, empty, empty, empty}, gameSeconds(60), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Times list = c.list;
        Initials initials{};
        EXPECT_EQ(insertResult(list, initials, c.result, std::string("NEW")), c.slot);
        // The way the other entries move is covered by the test above; here the exact stored
        // double matters, with no rounding on the way in.
        if (c.slot) {
            EXPECT_EQ(list[static_cast<std::size_t>(*c.slot)], c.result);
        }
    }
}

TEST(Ranking, EachGameAndBoardHasItsTableAndMatch4OnlyOnTheBiggestBoard)
{
    // The four names follow the order of the board sizes below. A null name means that the game
    // has no table for that board.
    const std::pair<GameKind, std::array<const char*, 4>> expected[] = {
        {GameKind::Pairs, {"Pairs4", "Pairs12", "Pairs16", "Pairs36"}},
        {GameKind::Steps, {"Step4", "Step12", "Step16", "Step36"}},
        {GameKind::Match4, {nullptr, nullptr, nullptr, "Match36"}},
    };
    const int sizes[] = {4, 12, 16, 36};
    for (const auto& [game, names] : expected) {
        for (std::size_t s = 0; s < 4; ++s) {
            const auto table = hallOfFameTableFor(game, sizes[s]);
            // The assertion compares presence on both sides, so a table found where none is
            // expected fails as well as a missing one.
            ASSERT_EQ(table.has_value(), names[s] != nullptr) << sizes[s];
            if (table) {
                EXPECT_STREQ(hallOfFameTables()[*table].prefix, names[s]);
            }
        }
    }
}

// What the Pairs 2 x 2 table and its labels show, entry by entry.
struct Shown {
    // The table keeps two separate lists: moves go with ini, seconds with init. A game may enter
    // one and not the other, so the two sets of initials can differ.
    Moves moves;
    Initials ini;
    std::array<int, 5> seconds; // -1 for an empty time
    Initials init;
};

void expectTable(Harness& h, const Shown& want)
{
    // Table 0 is the one whose labels begin with Pairs4, so the stored values and the labels
    // checked below belong together.
    const HallOfFameTable& table = h.form().hallOfFame[0];
    for (std::size_t k = 0; k < 5; ++k) {
        SCOPED_TRACE("entry " + std::to_string(k));
        const int n = static_cast<int>(k);
        EXPECT_EQ(table.Mov[k], want.moves[k]);
        EXPECT_EQ(table.Ini[k], want.ini[k]);
        EXPECT_EQ(table.Tim[k], want.seconds[k] < 0 ? emptyTime : gameSeconds(want.seconds[k]));
        EXPECT_EQ(table.Init[k], want.init[k]);
        // An empty entry keeps its value of 9999 tries or the empty time, but its label must be
        // hidden. Its caption is therefore compared just when there is a result to show.
        EXPECT_EQ(h.state(label("Pairs4", "Mov", n)).visible, want.moves[k] != 9999);
        EXPECT_EQ(h.state(label("Pairs4", "Tim", n)).visible, want.seconds[k] >= 0);
        if (want.moves[k] != 9999) {
            EXPECT_EQ(h.state(label("Pairs4", "Mov", n)).caption, std::to_string(want.moves[k]));
        }
        // The initials are compared for empty entries too, where both the stored text and the
        // caption are empty.
        EXPECT_EQ(h.state(label("Pairs4", "Ini", n)).caption, want.ini[k]);
        EXPECT_EQ(h.state(label("Pairs4", "Init", n)).caption, want.init[k]);
    }
}

// The entry labels painted blue, of all 180.
std::set<std::string> blueLabels(Harness& h)
{
    std::set<std::string> found;
    // Nine tables with four lists of five entries each make the 180 labels. Looking at all of them
    // also catches a mark left in another game's table.
    for (const std::string& prefix : prefixes)
        for (const std::string& list : lists)
            for (int k = 0; k < 5; ++k) {
                const ui::Color color = h.state(label(prefix, list, k)).fontColor;
                if (color == blue)
                    found.insert(label(prefix, list, k));
                else
                    EXPECT_EQ(color, black) << label(prefix, list, k);
            }
    return found;
}

// A finished board has had its cards removed, so four cards face down mean a new deal. The count
// must be back at 0 and the board must have replaced the scores page.
bool nextGameDealt(Harness& h)
{
    for (int k = 1; k <= 4; ++k)
        if (!faceDown(h, cellName(4, k)))
            return false;
    return h.state("lblTries").caption == "0" && !h.state("pnlScores").visible && h.state("pnlTwo").visible;
}

TEST(Ranking, TheFirstGameIntoAnEmptyTableEntersBothListsWithOneSigning)
{
    Harness h(storing({}));
    // Seven tries in 70 seconds, which the labels below show as 7 and 0:01:10.
    finishSmallBoard(h, 7, 70);
    // Signing needs the initials window, so the test stops here if it has not come up.
    ASSERT_TRUE(initialsWindowShowing(h));
    EXPECT_FALSE(h.state("pnlScores").visible) << "the lists change only once the initials are in";
    EXPECT_EQ(h.form().hallOfFame[0].Mov[0], 9999);
    signWith(h, "KIM");
    EXPECT_FALSE(h.window("TForm5").visible()) << "asked once, though both lists took the game";
    expectTable(h, {{7, 9999, 9999, 9999, 9999}, {"KIM", "", "", "", ""}, {70, -1, -1, -1, -1}, {"KIM", "", "", "", ""}});
    EXPECT_EQ(blueLabels(h), (std::set<std::string>{"lblPairs4Mov0", "lblPairs4Tim0", "lblPairs4Ini0", "lblPairs4Init0"}));
    EXPECT_EQ(h.state("lblPairs4Tim0").caption, "0:01:10");
    // The page stays with the finished game's count and time; the next game waits for Done.
    EXPECT_TRUE(h.state("pnlScores").visible);
    EXPECT_EQ(h.get<ui::PageControl>("PageScores").activePage()->name(), "tabPairs");
    EXPECT_FALSE(h.state("pnlTwo").visible);
    EXPECT_EQ(h.state("lblTries").caption, "7");
    EXPECT_EQ(h.state("lblTime").caption, "0:01:10");
    EXPECT_TRUE(h.state("TForm2.imgDelHS").visible);
    EXPECT_FALSE(h.form().hallOfFameShown) << "cleared at the end of the completion";
    // Five more seconds show that the page does not close by itself.
    h.advance(5000);
    EXPECT_TRUE(h.state("pnlScores").visible);

    h.click("imgPairsDone");
    EXPECT_TRUE(nextGameDealt(h));
    // Leaving the page takes away the blue, but the entry itself stays, as the next line checks.
    EXPECT_TRUE(blueLabels(h).empty());
    EXPECT_TRUE(h.state("lblPairs4Mov0").visible);
}

TEST(Ranking, AResultEntersTheListsItBeatsAndAsksOnceOrNotAtAll)
{
    const Initials named{"A", "B", "C", "D", "E"};
    // Times of 1 to 5 seconds keep the slower games below out of the time list, so those cases
    // change the tries list alone.
    const std::array<int, 5> fastTimes{1, 2, 3, 4, 5};
    struct Case {
        const char* what;
        StoredTable stored;
        int tries;
        int seconds;
        Shown after;
        std::set<std::string> blue;
    };
    // The blue set names two labels, the result and its initials, because each case enters a
    // single list. In the second case 3 tries lose to five entries of 2, while 10 seconds take the
    // first of five empty times.
    const Case cases[] = {
        {"after two equal tries, the empty fifth dropping out",
         {"Pairs4", {5, 8, 8, 12, 9999}, fastTimes, named, named},
         8,
         8,
         {{5, 8, 8, 8, 12}, {"A", "B", "C", "NEW", "D"}, fastTimes, named},
         {"lblPairs4Mov3", "lblPairs4Ini3"}},
        {"only the time list",
         {"Pairs4", {2, 2, 2, 2, 2}, {-1, -1, -1, -1, -1}, named, {}},
         3,
         10,
         {{2, 2, 2, 2, 2}, named, {10, -1, -1, -1, -1}, {"NEW", "", "", "", ""}},
         {"lblPairs4Tim0", "lblPairs4Init0"}},
        {"a list out of order takes the result once",
         {"Pairs4", {30, 10, 20, 40, 50}, fastTimes, named, named},
         25,
         25,
         {{30, 10, 20, 25, 40}, {"A", "B", "C", "NEW", "D"}, fastTimes, named},
         {"lblPairs4Mov3", "lblPairs4Ini3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts a new program with its own stored table, so no entry or initials carry
        // over from the case before.
        Harness h(storingTables({c.stored}));
        finishSmallBoard(h, c.tries, c.seconds);
        ASSERT_TRUE(initialsWindowShowing(h));
        signWith(h, "NEW");
        EXPECT_FALSE(h.window("TForm5").visible());
        expectTable(h, c.after);
        EXPECT_EQ(blueLabels(h), c.blue);
        EXPECT_TRUE(h.state("pnlScores").visible);
        EXPECT_TRUE(h.state("TForm2.imgDelHS").visible);
    }
}

TEST(Ranking, AResultThatEntersNeitherListChangesNothingAndTheNextGameIsDealt)
{
    const Initials named{"A", "B", "C", "D", "E"};
    // The fifth entries are 20 tries and 5 seconds. A game of 30 seconds is too slow for the time
    // list, so the tries alone decide.
    const StoredTable full{"Pairs4", {1, 2, 3, 4, 20}, {1, 2, 3, 4, 5}, named, named};
    struct Case {
        const char* what;
        std::map<std::string, int> settings;
        int tries;
    };
    // 20 tries equal the fifth entry and stay out. 2 tries would enter the list, so in that case
    // it is the setting that keeps the table unchanged.
    const Case cases[] = {
        {"equal to the fifth of a full list", {}, 20},
        {"better, with the Hall of Fame off", {{"HallOfFame", 0}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h(storingTables({full}, c.settings));
        finishSmallBoard(h, c.tries, 30);
        EXPECT_FALSE(h.window("TForm5").visible());
        EXPECT_TRUE(nextGameDealt(h));
        expectTable(h, {full.moves, named, full.seconds, named});
        EXPECT_TRUE(blueLabels(h).empty());
        EXPECT_FALSE(h.state("TForm2.imgDelHS").visible);
        EXPECT_FALSE(h.form().hallOfFameShown);
    }
}

TEST(Ranking, TheInitialsAreTheLettersClickedOrABCWhenNone)
{
    // The first text is what is clicked, the second what must be stored. Fewer than three letters
    // are not filled up, and a fourth is ignored.
    const std::pair<const char*, const char*> cases[] = {
        {"", "ABC"}, {"Q", "Q"}, {"QR", "QR"}, {"AAA", "AAA"}, {"WXYZ", "WXY"},
    };
    for (const auto& [letters, initials] : cases) {
        SCOPED_TRACE(letters);
        Harness h(storing({}));
        // The table is empty, so this game enters both lists and the initials can be read from
        // either.
        finishSmallBoard(h, 2, 2);
        ASSERT_TRUE(initialsWindowShowing(h));
        signWith(h, letters);
        EXPECT_EQ(h.form().playerInitials, initials);
        EXPECT_EQ(h.state("lblPairs4Ini0").caption, initials);
        EXPECT_EQ(h.state("lblPairs4Init0").caption, initials);
    }
}

// Within one run the window keeps its letters: the next child finds them,
// letters change nothing until Start Over, and after it the first three count.
TEST(Ranking, TheSecondEntryOfARunFindsTheFirstChildsInitials)
{
    Harness h(storing({}));
    finishSmallBoard(h, 9, 60);
    signWith(h, "KIM");
    h.click("imgPairsDone");

    // Better than the first game in both tries and time, so the new entry goes to the top of both
    // lists and moves the old one down.
    finishSmallBoard(h, 8, 50);
    ASSERT_TRUE(initialsWindowShowing(h));
    EXPECT_EQ(h.state("TForm5.lblOne").caption + h.state("TForm5.lblTwo").caption + h.state("TForm5.lblThree").caption, "KIM");
    // The three places are still taken by KIM, so these letters have no effect and the second
    // entry is signed KIM as well.
    signWith(h, "ZZ");
    EXPECT_EQ(h.form().hallOfFame[0].Ini, (Initials{"KIM", "KIM", "", "", ""}));
    EXPECT_EQ(h.form().hallOfFame[0].Mov, (Moves{8, 9, 9999, 9999, 9999}));
    // The page must be left before the next board can be played, since the new game is dealt on
    // Done.
    h.click("imgPairsDone");

    finishSmallBoard(h, 7, 40);
    ASSERT_TRUE(initialsWindowShowing(h));
    h.click("TForm5.imgStartOver");
    EXPECT_EQ(h.state("TForm5.lblOne").caption + h.state("TForm5.lblTwo").caption + h.state("TForm5.lblThree").caption, "");
    signWith(h, "Q");
    // The times are 40, 50 and 60 seconds, newest first. The new initials mark just the new entry;
    // the two older ones keep KIM.
    EXPECT_EQ(h.form().hallOfFame[0].Init, (Initials{"Q", "KIM", "KIM", "", ""}));
}

TEST(Ranking, AMatch4GameAndAStepsGameFindTheirOwnTables)
{
    struct Case {
        std::map<std::string, int> settings;
        int cells;
        std::string prefix;
        const char* tab;
        int tries;
    };
    // Each set is matched at the first attempt, so the tries equal the number of sets: 36 / 4 = 9
    // for Match 4 and 12 / 2 = 6 for Steps.
    const Case cases[] = {
        {{{"Pairs", 0}, {"Match4", 1}}, 36, "Match36", "tabMatch4", 9},
        {{{"Pairs", 0}, {"Steps", 1}, {"4", 0}, {"12", 1}}, 12, "Step12", "tabSteps", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        Harness h(storing(c.settings));
        for (const auto& set : setsOf(dealtFaces(h, c.cells))) {
            for (int k : set)
                h.click(cellName(c.cells, k));
            // The turn must be judged before the next set is clicked, because clicks during the
            // wait turn no card.
            h.advance(1000);
        }
        ASSERT_TRUE(initialsWindowShowing(h));
        signWith(h, "JO");
        // The tables start empty, so the game takes the first place in both lists. Comparing the
        // whole set also shows that no other table was marked.
        EXPECT_EQ(blueLabels(h), (std::set<std::string>{label(c.prefix, "Mov", 0), label(c.prefix, "Ini", 0),
                                                        label(c.prefix, "Tim", 0), label(c.prefix, "Init", 0)}));
        EXPECT_EQ(h.state(label(c.prefix, "Mov", 0)).caption, std::to_string(c.tries));
        EXPECT_EQ(h.get<ui::PageControl>("PageScores").activePage()->name(), c.tab);
    }
}

} // namespace
} // namespace tg::test
