// Every way of starting the next game starts it from nothing: no tries, every
// set still to clear, the clock stopped and a turn that begins with its first card.
#include "tests/board_play.h"

#include <gtest/gtest.h>

#include <functional>

namespace tg::test {
namespace {

void expectCleared(Harness& h)
{
    EXPECT_EQ(h.state("lblTries").caption, "0");
    EXPECT_EQ(h.state("lblTime").caption, "0:00:00");
    for (int k = 1; k <= 4; ++k)
        EXPECT_FALSE(h.state(cellName(4, k)).visible) << k;
}

// The longest ending: the next game is dealt once it has gone.
constexpr std::uint64_t longestEndingMs = 11'000;

// Plays a freshly dealt board set by set; only the last set finishes it, and
// the next game is dealt (after the ending, when endings are on).
void playFreshBoard(Harness& h, int cells, int copies, bool endings)
{
    EXPECT_EQ(h.state("lblTries").caption, "0");
    h.advance(2000);
    EXPECT_EQ(h.state("lblTime").caption, "0:00:00") << "the clock waits for the first card";
    const auto sets = setsOf(dealtFaces(h, cells));
    ASSERT_EQ(static_cast<int>(sets.size()), cells / copies);
    for (std::size_t done = 0; done < sets.size(); ++done) {
        SCOPED_TRACE("set " + std::to_string(done + 1) + " of " + std::to_string(sets.size()));
        for (std::size_t card = 0; card < sets[done].size(); ++card) {
            h.click(cellName(cells, sets[done][card]));
            ASSERT_TRUE(faceUp(h, cellName(cells, sets[done][card])));
            // The turn is judged only once its last card is up.
            if (card + 1 < sets[done].size()) {
                h.advance(1000);
                ASSERT_TRUE(faceUp(h, cellName(cells, sets[done][card]))) << "judged after " << card + 1 << " cards";
            }
        }
        h.advance(1000);
        if (done + 1 == sets.size()) {
            if (endings)
                h.advance(longestEndingMs);
            break;
        }
        ASSERT_EQ(h.state("lblTries").caption, std::to_string(done + 1));
        for (std::size_t s = 0; s < sets.size(); ++s)
            for (int k : sets[s])
                ASSERT_EQ(h.state(cellName(cells, k)).visible, s > done) << "cell " << k;
    }
    // The last set finished the board: the next game lies dealt and waits.
    EXPECT_EQ(h.state("lblTries").caption, "0");
    EXPECT_EQ(h.state("lblTime").caption, "0:00:00");
    for (int k = 1; k <= cells; ++k)
        EXPECT_TRUE(faceDown(h, cellName(cells, k))) << k;
}

TEST(NextGame, EveryWayOfStartingItBeginsWithNoTriesAndEverySetToClear)
{
    struct Way {
        const char* name;
        std::function<void(Harness&, const std::vector<std::vector<int>>& firstSets)> start;
        int cells;
        int copies;
        bool endings = false;
    };
    const Way ways[] = {
        {"New Game", [](Harness& h, auto&) { h.click("imgNewGame"); }, 4, 2},
        {"the size already chosen", [](Harness& h, auto&) { h.click("rbTwo"); }, 4, 2},
        {"another size", [](Harness& h, auto&) { h.click("rbFour"); }, 16, 2},
        {"Game Options, then All Done",
         [](Harness& h, auto&) {
             h.click("imgGameOptions");
             expectCleared(h);
             h.click("imgDone");
         },
         4, 2},
        {"Game Options, Match 4, then All Done",
         [](Harness& h, auto&) {
             h.click("imgGameOptions");
             h.click("rbMatch4");
             h.click("imgDone");
         },
         36, 4},
        {"Game Options, Steps, then a size",
         [](Harness& h, auto&) {
             h.click("imgGameOptions");
             expectCleared(h);
             h.click("rbSteps");
             h.click("rbThree");
         },
         12, 2},
        {"the Options window's Back to the Fun",
         [](Harness& h, auto&) {
             h.click("imgOptions");
             ASSERT_TRUE(h.window("TForm2").visible());
             expectCleared(h);
             h.click("TForm2.imgBack");
         },
         4, 2},
        {"a finished board",
         [](Harness& h, const std::vector<std::vector<int>>& firstSets) {
             h.click(cellName(4, firstSets[1][1]));
             h.advance(1000);
         },
         4, 2},
        {"a finished board and its ending",
         [](Harness& h, const std::vector<std::vector<int>>& firstSets) {
             h.click(cellName(4, firstSets[1][1]));
             h.advance(1000);
             ASSERT_NE(h.app().activeWindow(), h.app().mainWindow()) << "no ending shows";
             h.advance(longestEndingMs);
         },
         4, 2, true},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // The Options command without the parental lock in front of it.
        HarnessOptions options = withoutHallOfFame();
        options.prepare = [hallOfFameOff = options.prepare](SettingsStore& store, const std::filesystem::path& install) {
            hallOfFameOff(store, install);
            RegistryKey key(store, "Software\\Vantorel\\Tilegrove");
            key.writeBool("Lock", false);
            key.close();
        };
        Harness h(options);
        if (!way.endings)
            switchEndingsOff(h);
        // The first game: one set removed in one try, and the next turn half made.
        const auto firstSets = setsOf(dealtFaces(h, 4));
        h.click(cellName(4, firstSets[0][0]));
        h.click(cellName(4, firstSets[0][1]));
        h.advance(1000);
        ASSERT_EQ(h.state("lblTries").caption, "1");
        h.click(cellName(4, firstSets[1][0]));
        h.advance(1000);
        ASSERT_EQ(h.state("lblTime").caption, "0:00:02");

        way.start(h, firstSets);
        playFreshBoard(h, way.cells, way.copies, way.endings);
    }
}

} // namespace
} // namespace tg::test
