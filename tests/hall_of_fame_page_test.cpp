// The Hall of Fame page: its frame, the nine blocks of labels, the tab chosen
// by the game, the Hall of Fame button, the Done strips, and clearing from the
// Options window.
#include "tests/hall_of_fame_play.h"
#include "tests/portable.h"

#include <gtest/gtest.h>

namespace tg::test {
namespace {

// Checks the Hall of Fame page by running the program in a Harness: controls are clicked by name,
// time is advanced in milliseconds, and the state of named controls is read back. The layout tests
// compare places, fonts and captions with the values written out here, while the play tests remove
// sets of cells and follow the result onto the page. Tables needed at the start go into the store
// beforehand. The restart tests quit one Harness first, since the shutdown saves, then copy its
// settings file into a second.
const ui::Color teal = ui::Color::rgb(0, 173, 183);
const ui::Color white = ui::Color::rgb(255, 255, 255);
const ui::Color black = ui::Color::rgb(0, 0, 0);
const ui::Color blue = ui::Color::rgb(0, 0, 255);

std::string parentOf(Harness& h, const std::string& name)
{
    return h.control(name).parent()->name();
}

// Places are relative to the parent: PageScores lies at (0, 12) in a panel that itself starts at
// (160, 60).
ui::Rect boundsOf(Harness& h, const std::string& name)
{
    return h.control(name).bounds();
}

TEST(HallOfFamePage, FrameTabsAndDoneStrips)
{
    Harness h;
    EXPECT_EQ(boundsOf(h, "pnlScores"), (ui::Rect{160, 60, 640, 540}));
    EXPECT_EQ(h.state("pnlScores").color, teal);
    EXPECT_FALSE(h.state("pnlScores").visible);
    EXPECT_EQ(parentOf(h, "PageScores"), "pnlScores");
    // The tabs take the panel's full width and the height left below a 12 pixel band: 12 + 528 =
    // 540.
    EXPECT_EQ(boundsOf(h, "PageScores"), (ui::Rect{0, 12, 640, 528}));
    std::vector<std::pair<std::string, std::string>> tabs;
    for (ui::TabSheet* tab : h.get<ui::PageControl>("PageScores").pages())
        tabs.emplace_back(tab->name(), tab->caption());
    EXPECT_EQ(tabs, (std::vector<std::pair<std::string, std::string>>{{"tabPairs", "Pairs"}, {"tabMatch4", "Match 4"}, {"tabSteps", "Steps"}}));
    const std::array<std::array<const char*, 3>, 3> strips{{{"tabPairs", "Panel5", "imgPairsDone"},
                                                             {"tabMatch4", "Panel6", "imgMatchDone"},
                                                             {"tabSteps", "Panel7", "imgStepsDone"}}};
    for (const auto& [tab, strip, done] : strips) {
        SCOPED_TRACE(strip);
        EXPECT_EQ(parentOf(h, strip), tab);
        EXPECT_EQ(boundsOf(h, strip), (ui::Rect{0, 430, 632, 70}));
        EXPECT_EQ(h.state(strip).color, black);
        EXPECT_EQ(parentOf(h, done), strip);
        // The picture is centred in its strip: 216 on both sides of its 200 makes the strip's 632.
        EXPECT_EQ(boundsOf(h, done), (ui::Rect{216, 0, 200, 70}));
        EXPECT_EQ(h.state(done).pictureSource, "program");
        EXPECT_EQ(h.state(done).pictureId, 103);
    }
}

struct Block {
    const char* prefix;
    const char* tab;
    const char* titleLabel;
    const char* title;
    ui::Point titleAt;
    // Top of the first entry row. The headings stand 16 above it and entry k stands 24 * k below
    // it.
    int firstRow;
    std::array<int, 6> columns;  // rank, initials, tries, rank, initials, time
    std::array<int, 4> headings; // NAME, MOVES, NAME, TIME
};

// The three column sets are one layout moved sideways: right is left + 312 (27 becomes 339) and
// centre is left + 136 (27 becomes 163). A column moved in one set needs the same move in the
// others.
const std::array<int, 6> left{27, 51, 99, 161, 187, 233};
const std::array<int, 6> right{339, 363, 411, 473, 499, 545};
const std::array<int, 6> centre{163, 187, 235, 297, 323, 369};

// Each title stands 48 above the first row. The headings are given per block because TIME has no
// common offset: 240 in the left Pairs blocks, 248 in the left Steps blocks.
const Block blocks[] = {
    {"Pairs4", "tabPairs", "Label15", "2 x 2", {144, 48}, 96, left, {52, 98, 188, 240}},
    {"Pairs12", "tabPairs", "Label24", "4 x 3", {456, 48}, 96, right, {364, 410, 500, 552}},
    {"Pairs16", "tabPairs", "Label56", "4 x 4", {144, 256}, 304, left, {52, 98, 188, 240}},
    {"Pairs36", "tabPairs", "Label79", "6 x 6", {456, 256}, 304, right, {364, 410, 500, 552}},
    {"Match36", "tabMatch4", "Label6", "6 x 6", {280, 48}, 96, centre, {188, 234, 324, 384}},
    {"Step4", "tabSteps", "Label32", "2 x 2", {144, 48}, 96, left, {52, 98, 188, 248}},
    {"Step12", "tabSteps", "Label115", "4 x 3", {456, 48}, 96, right, {364, 410, 500, 560}},
    {"Step16", "tabSteps", "Label137", "4 x 4", {144, 256}, 304, left, {52, 98, 188, 248}},
    {"Step36", "tabSteps", "Label138", "6 x 6", {456, 256}, 304, right, {364, 410, 500, 560}},
};

ui::Font font(int height, bool underline, ui::Color color)
{
    return {.family = "MS Sans Serif", .height = height, .bold = true, .underline = underline, .color = color};
}

// The labels of a tab at a point, with their captions: the layout as a child reads it.
std::vector<std::string> captionsAt(Harness& h, const std::string& tab, ui::Point at)
{
    // A list lets the caller tell a missing label (no caption) and two labels on one spot (two
    // captions) from the single one it expects. Visibility is not looked at.
    std::vector<std::string> found;
    // The search covers direct children, and the cast passes over those that are no labels, such
    // as the strip's panel.
    for (const auto& child : h.control(tab).children())
        if (auto* text = dynamic_cast<ui::Label*>(child.get()); text && text->bounds().origin() == at)
            found.push_back(text->caption());
    return found;
}

TEST(HallOfFamePage, NineBlocksOfTitlesHeadingsRanksAndEntries)
{
    // Tries of 11 to 15 and two-letter initials keep the entries out of the count of rank digits
    // at the end, which takes one-character captions from 1 to 5.
    Harness h(storing({}, [](RegistryKey& hs) {
        // Every entry shows, so its label's caption and place can be read.
        for (const std::string& prefix : prefixes)
            storeTable(hs, {prefix, {11, 12, 13, 14, 15}, {1, 2, 3, 4, 5}, {"AA", "AA", "AA", "AA", "AA"}, {"BB", "BB", "BB", "BB", "BB"}});
    }));
    for (const Block& b : blocks) {
        SCOPED_TRACE(b.prefix);
        EXPECT_EQ(parentOf(h, b.titleLabel), b.tab);
        EXPECT_EQ(h.state(b.titleLabel).caption, b.title);
        EXPECT_EQ(h.control(b.titleLabel).bounds().origin(), b.titleAt);
        EXPECT_EQ(h.control(b.titleLabel).font(), font(-16, true, black));
        const int headingTop = b.firstRow - 16;
        const char* headings[] = {"NAME", "MOVES", "NAME", "TIME"};
        // NAME stands twice in a block, so a heading is looked up by its place and not by its
        // caption.
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(captionsAt(h, b.tab, {b.headings[i], headingTop}), std::vector<std::string>{headings[i]}) << headings[i];
        for (int k = 0; k < 5; ++k) {
            SCOPED_TRACE("row " + std::to_string(k));
            // A block starting at 96 has its fifth row at 96 + 24 * 4 = 192, and one starting at
            // 304 has it at 400, above the Done strip at 430.
            const int top = b.firstRow + 24 * k;
            const std::string rank = std::to_string(k + 1);
            EXPECT_EQ(captionsAt(h, b.tab, {b.columns[0], top}), std::vector<std::string>{rank});
            EXPECT_EQ(captionsAt(h, b.tab, {b.columns[3], top}), std::vector<std::string>{rank});
            // The numbers are indexes into columns. 0 and 3 are left out because they are the
            // ranks checked above.
            const std::pair<const char*, int> entries[] = {{"Ini", 1}, {"Mov", 2}, {"Init", 4}, {"Tim", 5}};
            for (const auto& [list, column] : entries) {
                const std::string name = label(b.prefix, list, k);
                EXPECT_EQ(parentOf(h, name), b.tab) << name;
                EXPECT_EQ(h.control(name).bounds().origin(), (ui::Point{b.columns[static_cast<std::size_t>(column)], top})) << name;
                EXPECT_EQ(h.control(name).font(), font(-13, false, black)) << name;
                EXPECT_EQ(h.state(name).color, h.state(b.tab).color) << name;
            }
            auto& moves = h.get<ui::Label>(label(b.prefix, "Mov", k));
            // The centring matters because the width is fixed: short and long numbers of tries
            // then share one middle line.
            EXPECT_EQ(moves.width(), 41);
            EXPECT_FALSE(moves.autoSize());
            EXPECT_EQ(moves.alignment(), ui::Alignment::Center);
            auto& time = h.get<ui::Label>(label(b.prefix, "Tim", k));
            EXPECT_EQ(time.width(), 65);
            EXPECT_FALSE(time.autoSize());
            EXPECT_EQ(time.alignment(), ui::Alignment::Left);
            EXPECT_TRUE(h.get<ui::Label>(label(b.prefix, "Ini", k)).autoSize());
            EXPECT_TRUE(h.get<ui::Label>(label(b.prefix, "Init", k)).autoSize());
        }
    }
    // The rank digits and the headings of each tab, found by their captions: ten digits and four headings a block.
    const std::pair<const char*, int> tabs[] = {{"tabPairs", 4}, {"tabMatch4", 1}, {"tabSteps", 4}};
    // Counting over the whole tab catches labels that the checks by place would miss, such as a
    // stray heading between two blocks. Four blocks of five rows with two ranks a row give 40
    // digits, and 16 headings.
    for (const auto& [tab, blockCount] : tabs) {
        int digits = 0;
        int headings = 0;
        for (const auto& child : h.control(tab).children()) {
            const std::string caption = child->caption();
            // The length test keeps out longer captions that begin with a digit, such as "11", and
            // passes over empty ones before the first character is read.
            if (caption.size() == 1 && caption[0] >= '1' && caption[0] <= '5') {
                ++digits;
                EXPECT_EQ(child->font(), font(-13, true, white)) << child->name();
            }
            if (caption == "NAME" || caption == "MOVES" || caption == "TIME") {
                ++headings;
                EXPECT_EQ(child->font(), font(-11, false, white)) << child->name();
            }
        }
        EXPECT_EQ(digits, 10 * blockCount) << tab;
        EXPECT_EQ(headings, 4 * blockCount) << tab;
    }
}

TEST(HallOfFamePage, TheButtonEndsTheGameUnrankedAndOpensTheTabOfTheGame)
{
    struct Case {
        std::map<std::string, int> settings;
        const char* tab;
        int cells;
    };
    // With no Pairs setting the game is Pairs, so the first case sets just a board size. The
    // Match4 case names no size and is played on 36 cells.
    const Case cases[] = {
        {{{"4", 0}, {"16", 1}}, "tabPairs", 16},
        {{{"Pairs", 0}, {"Match4", 1}}, "tabMatch4", 36},
        {{{"Pairs", 0}, {"Steps", 1}, {"4", 0}, {"12", 1}}, "tabSteps", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        Harness h(storing(c.settings));
        // A copy, not a reference: it has to keep the tries from before the game for the
        // comparison further down.
        const auto before = h.form().hallOfFame;
        // A game under way: two sets removed, a card up, the clock running.
        const auto sets = setsOf(dealtFaces(h, c.cells));
        for (std::size_t s = 0; s < 2; ++s) {
            for (int k : sets[s])
                h.click(cellName(c.cells, k));
            h.advance(1000);
        }
        // This needs a third set on the board. The smallest one here, 12 cells in pairs, has six.
        h.click(cellName(c.cells, sets[2][0]));
        const std::size_t sounds = h.soundsPlayed().size();
        h.click("imgHall");
        ASSERT_EQ(h.soundsPlayed().size(), sounds + 1);
        EXPECT_EQ(h.soundsPlayed().back().substr(0, 4), "PICK");
        EXPECT_TRUE(h.state("pnlScores").visible);
        EXPECT_EQ(h.get<ui::PageControl>("PageScores").activePage()->name(), c.tab);
        for (const char* panel : {"pnlTwo", "pnlThree", "pnlFour", "pnlSix", "pnlChange"})
            EXPECT_FALSE(h.state(panel).visible) << panel;
        EXPECT_EQ(h.state("lblTime").caption, "0:00:00");
        EXPECT_EQ(h.state("lblTries").caption, "0");
        // This covers the cells not yet turned, the two removed sets and the card left face up.
        for (int k = 1; k <= c.cells; ++k)
            ASSERT_FALSE(h.state(cellName(c.cells, k)).visible) << k;
        h.advance(3000);
        EXPECT_EQ(h.state("lblTime").caption, "0:00:00") << "the clock stopped";
        // TForm5 takes the initials, so its staying closed shows that the broken-off game was not
        // ranked. The tries of the nine tables are compared as well.
        EXPECT_FALSE(h.window("TForm5").visible());
        for (std::size_t t = 0; t < 9; ++t)
            EXPECT_EQ(h.form().hallOfFame[t].Mov, before[t].Mov);

        // Any of the strip's parts deals a fresh game of the same kind.
        h.click(std::string(c.tab) == "tabPairs" ? "Panel5" : std::string(c.tab) == "tabMatch4" ? "imgMatchDone" : "Panel7");
        EXPECT_FALSE(h.state("pnlScores").visible);
        for (int k = 1; k <= c.cells; ++k)
            EXPECT_TRUE(faceDown(h, cellName(c.cells, k))) << k;
    }
}

TEST(HallOfFamePage, ANewStepsEntryOnTheFourByFourBoardIsBlueUntilDone)
{
    // storing() turns the endings off, so the initials window follows the last pair without a
    // further wait.
    Harness h(storing({{"Pairs", 0}, {"Steps", 1}, {"4", 0}, {"16", 1}}));
    for (const auto& set : setsOf(dealtFaces(h, 16))) {
        for (int k : set)
            h.click(cellName(16, k));
        h.advance(1000);
    }
    ASSERT_TRUE(initialsWindowShowing(h));
    // A letter's label is numbered by its place in the alphabet: S, A and M are Label19, Label1
    // and Label13.
    signWith(h, "SAM");
    EXPECT_EQ(h.get<ui::PageControl>("PageScores").activePage()->name(), "tabSteps");
    EXPECT_TRUE(h.state("tabSteps").visible);
    EXPECT_FALSE(h.state("tabPairs").visible);
    // In an empty table the game comes first in both tries and time, so entry 0 of all four lists
    // is marked.
    for (const std::string& list : lists)
        EXPECT_EQ(h.state(label("Step16", list, 0)).fontColor, blue) << list;
    EXPECT_EQ(h.state("lblStep16Mov0").caption, "8");
    EXPECT_EQ(h.state("lblStep16Ini0").caption, "SAM");

    h.click("imgStepsDone");
    EXPECT_FALSE(h.state("pnlScores").visible);
    EXPECT_TRUE(h.state("pnlFour").visible);
    EXPECT_EQ(h.state("lblGame").caption, "Steps");
    for (int k = 1; k <= 16; ++k)
        EXPECT_TRUE(faceDown(h, cellName(16, k))) << k;
    for (const std::string& list : lists)
        EXPECT_EQ(h.state(label("Step16", list, 0)).fontColor, black) << list;
    EXPECT_TRUE(h.state("lblStep16Mov0").visible);
}

// Clearing from the Options window: the labels empty at once, the key is
// deleted and stands empty until the shutdown writes the empty tables.
TEST(HallOfFamePage, ClearingFromTheOptionsWindowEmptiesTheTablesForGood)
{
    struct Case {
        const char* what;
        std::vector<StoredTable> stored;
    };
    // The second case stores no table: clearing an empty Hall of Fame has to end in the same state
    // as clearing a filled one.
    const Case cases[] = {
        {"entries in two tables",
         {{"Pairs4", {3, 4, 9999, 9999, 9999}, {9, 12, -1, -1, -1}, {"AB", "CD", "", "", ""}, {"EF", "GH", "", "", ""}},
          {"Match36", {40, 9999, 9999, 9999, 9999}, {100, -1, -1, -1, -1}, {"Z", "", "", "", ""}, {"Y", "", "", "", ""}}}},
        {"an empty Hall of Fame", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h(storingTables(c.stored, {{"Lock", 0}, {"DelHS", 1}}));
        // The page is on screen behind the Options window, as after a new entry.
        h.click("imgHall");
        h.click("imgOptions");
        ASSERT_TRUE(h.window("TForm2").visible());
        const std::size_t sounds = h.soundsPlayed().size();
        h.click("TForm2.imgDelHS");
        EXPECT_EQ(h.soundsPlayed().size(), sounds + 1);
        EXPECT_FALSE(h.state("TForm2.imgDelHS").visible);
        EXPECT_TRUE(h.window("TForm2").visible()) << "no confirmation, and the window stays";
        for (const std::string& prefix : prefixes)
            for (int k = 0; k < 5; ++k) {
                // Empty tries and times are hidden, while empty initials are recognised by a blank
                // caption, hence the two kinds of check.
                EXPECT_FALSE(h.state(label(prefix, "Mov", k)).visible) << prefix << k;
                EXPECT_FALSE(h.state(label(prefix, "Tim", k)).visible) << prefix << k;
                EXPECT_EQ(h.state(label(prefix, "Ini", k)).caption, "") << prefix << k;
                EXPECT_EQ(h.state(label(prefix, "Init", k)).caption, "") << prefix << k;
            }
        // The tables in memory have to be reset too, since the shutdown writes them: old tries
        // left here would be back at the next start.
        EXPECT_EQ(h.form().hallOfFame[0].Mov[0], 9999);
        {
            // The braces end the key's life before the quit below, so the test no longer holds it
            // when the shutdown writes.
            RegistryKey hs(h.store(), hallOfFameKeyPath, false);
            EXPECT_TRUE(hs.valueNames().empty()) << "deleted at once, there until the shutdown";
            hs.close();
        }
        h.click("TForm2.imgBack");
        h.quit();
        // The copy replaces the store's file before the second program loads it. The first one
        // must have quit by then, or its empty tables would not be in the file.
        Harness again({.prepare = [&](SettingsStore& store, const std::filesystem::path&) {
            copyFileOver(h.settingsFile(), store.file());
        }});
        ASSERT_TRUE(again.running());
        EXPECT_FALSE(again.state("TForm2.imgDelHS").visible);
        for (const std::string& prefix : prefixes)
            for (int k = 0; k < 5; ++k) {
                EXPECT_FALSE(again.state(label(prefix, "Mov", k)).visible) << prefix << k;
                EXPECT_EQ(again.state(label(prefix, "Ini", k)).caption, "") << prefix << k;
            }
        again.quit();
        RegistryKey hs(again.store(), hallOfFameKeyPath, false);
        // 9 tables * 4 lists * 5 entries = 180, written although no result was entered.
        EXPECT_EQ(hs.valueNames().size(), 180u);
        EXPECT_EQ(hs.readInteger("Pairs4Mov0"), 9999);
        EXPECT_EQ(hs.readBinary("Match36Tim0"), emptyTimeBytes);
    }
}

// A whole game as a child plays it: the ending, the letters, the page; the
// program closed and started again shows the entry.
TEST(HallOfFamePage, AFullGameIntoAnEmptyTableIsOnThePageAfterARestart)
{
    Harness h;
    ASSERT_TRUE(h.state("rbAniOn").checked.value());
    // Four cells hold two pairs, so the first cells of the two sets differ and make a sure miss.
    const auto sets = setsOf(dealtFaces(h, 4));
    // A miss first, then both pairs: three tries, judged half a second off the clock's ticks.
    h.click(cellName(4, sets[0][0]));
    // The advances of the game add up to 0.5 + 1 + 1 + 1 = 3.5 seconds, which gives the three
    // whole seconds expected after the restart.
    h.advance(500);
    h.click(cellName(4, sets[1][0]));
    h.advance(1000);
    for (const auto& set : sets) {
        for (int k : set)
            h.click(cellName(4, k));
        h.advance(1000);
    }
    EXPECT_FALSE(h.window("TForm5").visible()) << "the ending comes first";
    // The longest ending lasts 11 seconds.
    for (int second = 0; second < 11 && !h.window("TForm5").visible(); ++second)
        h.advance(1000);
    ASSERT_TRUE(initialsWindowShowing(h));
    signWith(h, "LIV");
    ASSERT_TRUE(h.state("pnlScores").visible);
    EXPECT_EQ(h.state("lblPairs4Mov0").fontColor, blue);
    h.quit();
    ASSERT_FALSE(h.running());

    Harness again({.prepare = [&](SettingsStore& store, const std::filesystem::path&) {
        copyFileOver(h.settingsFile(), store.file());
    }});
    ASSERT_TRUE(again.running());
    // No game has been played in this run, so the entry on the page has to come from the store.
    again.click("imgHall");
    EXPECT_TRUE(again.state("pnlScores").visible);
    EXPECT_TRUE(again.state("lblPairs4Mov0").visible);
    EXPECT_EQ(again.state("lblPairs4Mov0").caption, "3");
    // The blue mark belongs to the run in which the entry was made. After a restart the same entry
    // is black.
    EXPECT_EQ(again.state("lblPairs4Mov0").fontColor, black);
    // Both initials lists hold LIV because the one game took first place in tries and in time.
    EXPECT_EQ(again.state("lblPairs4Ini0").caption, "LIV");
    EXPECT_EQ(again.state("lblPairs4Init0").caption, "LIV");
    EXPECT_TRUE(again.state("lblPairs4Tim0").visible);
    EXPECT_EQ(again.state("lblPairs4Tim0").caption, "0:00:03");
    EXPECT_FALSE(again.state("lblPairs4Mov1").visible);
    EXPECT_TRUE(again.state("TForm2.imgDelHS").visible) << "the clear button shown by the entry was saved";
}

} // namespace
} // namespace tg::test
