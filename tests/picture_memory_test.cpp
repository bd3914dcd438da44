// Pictures are held only while shown: a hidden cell, or any cell of a board
// not on screen, holds none, and equal pictures shown at once share one copy.
// A board shown again loads what it shows afresh, and shows the right cards.
#include "app/main_window.h"
#include "game/board.h"
#include "images/graphic.h"
#include "tests/board_play.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace tg::test {
namespace {

// Every cell of the four boards: one on the board in play and visible shows
// the backing in use (face down) or its own face of the open set (face up);
// every other holds no picture at all.
void expectOnlyShownCellsHoldPictures(Harness& h)
{
    // The pack name is rebuilt from the current index on each call, so the check follows a change
    // of set made earlier in the same test: with index 2 a face must come from Bin/Set2.zip.
    TForm1& form = h.form();
    const std::string set = "Bin/Set" + std::to_string(form.cardSetIndex) + ".zip";
    for (const BoardGeometry& board : boards()) {
        const bool boardShown = h.state(board.panel).visible;
        for (int k = 1; k <= board.cells; ++k) {
            const std::string name = cellName(board.cells, k);
            SCOPED_TRACE(name);
            const auto& cell = h.get<ui::Picture>(name);
            // A cell counts as on screen when both its board's panel and the cell itself are
            // visible. A cell that is visible by its own flag on a hidden board must therefore be
            // empty too.
            if (!(boardShown && cell.visible())) {
                EXPECT_EQ(cell.graphic(), nullptr) << "a cell not on screen holds a picture";
                continue;
            }
            // The lines below dereference the picture, so a null one has to stop here. The
            // assertion leaves just this helper; the calling test goes on with its next step.
            ASSERT_NE(cell.graphic(), nullptr);
            const Graphic& shown = *cell.graphic();
            // The source tells which side of the card is up. Whether that side ought to be up is
            // not judged here, just that the picture fits it.
            if (shown.source == "Bin/BG.zip") {
                EXPECT_EQ(shown.id, form.backingId);
            } else {
                EXPECT_EQ(shown.source, set);
                // A cell with tag 7 must show picture 107, whichever set is open.
                EXPECT_EQ(shown.id, cell.tag() + 100) << "the face of another card";
            }
        }
    }
}

// A card of the first set and one of the second turned up: a miss, whose two
// faces stay up until it is judged.
void turnTwoDifferentCards(Harness& h, int boardSize)
{
    // Taking the first cell of two different sets makes the turn a sure miss in Pairs. No time is
    // advanced, so the caller finds both faces still up.
    const auto sets = setsOf(dealtFaces(h, boardSize));
    h.click(cellName(boardSize, sets[0][0]));
    h.click(cellName(boardSize, sets[1][0]));
}

// Turns up a whole set, two cells in Pairs or four in Match 4, then lets 1000 ms pass so that the
// turn is judged and the cards are gone when the caller looks.
void matchFirstSet(Harness& h, int boardSize)
{
    const auto sets = setsOf(dealtFaces(h, boardSize));
    for (int k : sets[0])
        h.click(cellName(boardSize, k));
    h.advance(1000);
}

// One harness runs through the steps in order, and each step starts from what the one before left
// on screen. Reordering or dropping a step changes what the later ones test.
TEST(PictureMemory, CellsNotOnScreenHoldNoPictureWhateverHidThem)
{
    struct Step {
        const char* what;
        std::function<void(Harness&)> act;
    };
    const Step steps[] = {
        {"the first deal", [](Harness&) {}},
        {"a pair removed on 2 x 2", [](Harness& h) { matchFirstSet(h, 4); }},
        {"4 x 3 chosen with two cards up on 2 x 2",
         [](Harness& h) {
             // The size changes before this turn is judged, so the 2 x 2 board is hidden while two
             // of its cards still show faces.
             turnTwoDifferentCards(h, 4);
             h.click("rbThree");
         }},
        {"a pair removed on 4 x 3, two cards up", [](Harness& h) {
             matchFirstSet(h, 12);
             turnTwoDifferentCards(h, 12);
         }},
        {"4 x 4 chosen", [](Harness& h) { h.click("rbFour"); }},
        {"6 x 6 chosen, a pair removed", [](Harness& h) {
             h.click("rbSix");
             matchFirstSet(h, 36);
         }},
        {"the appearance panel, cards up before", [](Harness& h) {
             turnTwoDifferentCards(h, 36);
             h.click("imgGameOptions");
         }},
        {"Match 4 chosen and four cards up", [](Harness& h) {
             h.click("rbMatch4");
             h.click("imgDone");
             // The cards are dealt again when the panel is left, so the sets must be read after
             // imgDone. In Match 4 each has four cells.
             const auto sets = setsOf(dealtFaces(h, 36));
             for (int k : sets[0])
                 h.click(cellName(36, k));
         }},
        {"the set removed", [](Harness& h) { h.advance(1000); }},
        {"the Hall of Fame page", [](Harness& h) { h.click("imgHall"); }},
        {"2 x 2 again in Pairs", [](Harness& h) {
             h.click("imgGameOptions");
             h.click("rbPairs");
             h.click("imgDone");
             h.click("rbTwo");
         }},
        {"New Game", [](Harness& h) { h.click("imgNewGame"); }},
    };
    Harness h(withoutHallOfFame());
    switchEndingsOff(h);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act(h);
        ASSERT_FALSE(h.messageBoxShowing());
        expectOnlyShownCellsHoldPictures(h);
    }
}

TEST(PictureMemory, ABoardShownAgainShowsTheRightFacesOfTheSetInUse)
{
    struct Visit {
        const char* sizeRadio;
        int cells;
        int setSteps; // clicks of the next-set arrow in the appearance panel before the visit
    };
    // The 4 x 3 board comes back three times, twice with the set unchanged since the visit before
    // and once after two steps. Steps add up over the visits: one before the second 6 x 6 visit
    // and two more before the next 4 x 3 one.
    const Visit visits[] = {{"rbThree", 12, 0}, {"rbSix", 36, 0}, {"rbThree", 12, 0}, {"rbSix", 36, 1},
                            {"rbThree", 12, 2}, {"rbTwo", 4, 0},  {"rbThree", 12, 0}};
    Harness h(withoutHallOfFame());
    // Boards are played to their end here; with endings on, the deal after the last match would
    // wait for the ending.
    switchEndingsOff(h);
    for (const Visit& visit : visits) {
        SCOPED_TRACE(std::string(visit.sizeRadio) + " after " + std::to_string(visit.setSteps) + " set steps");
        if (visit.setSteps > 0) {
            h.click("imgGameOptions");
            for (int step = 0; step < visit.setSteps; ++step)
                h.click("imgSetUp");
            h.click("imgDone");
        }
        h.click(visit.sizeRadio);
        matchFirstSet(h, visit.cells);
        // Every remaining card turned up two by two shows its own face; each turn is judged.
        const auto faces = dealtFaces(h, visit.cells);
        std::vector<int> onBoard;
        for (int k = 1; k <= visit.cells; ++k)
            if (h.get<ui::Picture>(cellName(visit.cells, k)).visible())
                onBoard.push_back(k);
        // One pair is gone, so 10 cards remain of 12, 34 of 36 and 2 of 4. The number is even, and
        // the loop below leaves no card over.
        ASSERT_EQ(onBoard.size(), static_cast<std::size_t>(visit.cells - 2));
        // Each cell belongs to one turn, so a chance match removes just two cells already dealt
        // with and the later clicks still find their cards.
        for (std::size_t i = 0; i + 1 < onBoard.size(); i += 2) {
            h.click(cellName(visit.cells, onBoard[i]));
            h.click(cellName(visit.cells, onBoard[i + 1]));
            expectOnlyShownCellsHoldPictures(h);
            h.advance(1000);
        }
        // The last turn has been judged by now. On 2 x 2 it was the final pair, so this looks at
        // the board after a finished game.
        expectOnlyShownCellsHoldPictures(h);
    }
}

TEST(PictureMemory, CardsShowingTheSamePictureShareOneCopy)
{
    Harness h(withoutHallOfFame());
    switchEndingsOff(h);
    h.click("rbSix");
    std::set<const Graphic*> backs;
    // The set collects addresses, not contents: two equal copies of the backing would count as
    // two.
    for (int k = 1; k <= 36; ++k)
        backs.insert(h.get<ui::Picture>(cellName(36, k)).graphic().get());
    EXPECT_EQ(backs.size(), 1u) << "36 face-down cards, one backing";

    const auto sets = setsOf(dealtFaces(h, 36));
    const std::string first = cellName(36, sets[0][0]);
    const std::string second = cellName(36, sets[0][1]);
    h.click(first);
    h.click(second);
    EXPECT_EQ(h.get<ui::Picture>(first).graphic(), h.get<ui::Picture>(second).graphic()) << "a pair, one face";
    // The stored address keeps nothing alive, but the 34 cards still face down hold the backing,
    // so the face cannot have taken over its address.
    EXPECT_NE(h.get<ui::Picture>(first).graphic().get(), *backs.begin());

    // Another backing: the next deal shows it on every card, shared as well.
    h.click("imgGameOptions");
    h.click("imgBGUp");
    h.click("imgDone");
    // Addresses from the earlier deal would otherwise be counted along with the new ones.
    backs.clear();
    for (int k = 1; k <= 36; ++k) {
        const auto& back = h.get<ui::Picture>(cellName(36, k)).graphic();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->id, 102);
        backs.insert(back.get());
    }
    EXPECT_EQ(backs.size(), 1u);
}

Graphic picture(const std::string& source, int id, std::uint32_t colour)
{
    Graphic graphic;
    graphic.source = source;
    graphic.id = id;
    graphic.width = 2;
    graphic.height = 1;
    graphic.frames.push_back({{colour, colour}, 0});
    return graphic;
}

// The pool is tested alone, without a harness. The first picture is held for most of the test, so
// each live count can be told exactly.
TEST(PictureMemory, APoolSharesOnlyEqualPicturesAndKeepsNoneAlive)
{
    GraphicPool pool;
    GraphicPtr red = pool.share(picture("Bin/BG.zip", 101, 0xFFFF0000));
    EXPECT_EQ(pool.share(picture("Bin/BG.zip", 101, 0xFFFF0000)), red) << "equal: one copy";

    struct Other {
        const char* why;
        Graphic graphic;
    };
    Graphic longer = picture("Bin/BG.zip", 101, 0xFFFF0000);
    // The first frame stays equal to that of the held picture, so a comparison that stopped after
    // one frame would wrongly share it.
    longer.frames.push_back(longer.frames.front());
    const Other others[] = {
        {"other pixels under the same id", picture("Bin/BG.zip", 101, 0xFF00FF00)},
        {"another id", picture("Bin/BG.zip", 102, 0xFFFF0000)},
        {"another pack", picture("Bin/Set1.zip", 101, 0xFFFF0000)},
        {"more frames", longer},
    };
    for (const Other& other : others) {
        // This is the sole holder of the picture and goes at the end of each round, which is why
        // one live picture is left after the loop.
        GraphicPtr shared = pool.share(other.graphic);
        EXPECT_NE(shared, red) << other.why;
        EXPECT_EQ(shared->frames.size(), other.graphic.frames.size()) << other.why;
        EXPECT_EQ(shared->frames[0].pixels, other.graphic.frames[0].pixels) << other.why;
    }
    EXPECT_EQ(pool.liveCount(), 1u) << "the others were let go by their only holders";

    red.reset();
    EXPECT_EQ(pool.liveCount(), 0u) << "the pool itself holds no picture";
    // Sharing an equal picture after the last copy has gone must make a valid new one. Its address
    // is not compared, since memory may be reused.
    GraphicPtr again = pool.share(picture("Bin/BG.zip", 101, 0xFFFF0000));
    EXPECT_EQ(again->frames[0].pixels[0], 0xFFFF0000u);
}

} // namespace
} // namespace tg::test
