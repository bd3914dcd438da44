// The main window as it stands after start-up: every control of the top bar,
// the left bar, the four boards and the appearance panel in its place, with its
// size, caption, font and colours, checked against tables written here.
#include "tests/board_play.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <tuple>

namespace tg::test {
namespace {

using ui::Color;
using ui::Font;
using ui::Rect;

constexpr Color black = Color::rgb(0, 0, 0);
constexpr Color white = Color::rgb(255, 255, 255);
constexpr Color teal = Color::rgb(0, 173, 183);
// The four boards and the sample shpCurColor both expect this colour, so the sample must agree
// with the boards from the start.
constexpr Color boardColor = Color::rgb(84, 167, 167);
constexpr Color tallyColor = Color::rgb(43, 85, 85);

const Font tallyFont{.family = "MS Sans Serif", .height = -13, .bold = true, .color = tallyColor};
const Font sizeFont{.family = "MS Sans Serif", .height = -11, .bold = true, .color = tallyColor};
// Bold text in the window text colour: the game label and the appearance panel.
const Font boldText{.family = "MS Sans Serif", .height = -11, .bold = true, .color = black};
const Font letterFont{.family = "MS Sans Serif", .height = -13, .bold = true, .color = black};

// One row of the table below. The caption is compared in each row, an empty one included; font and
// colour are compared where the row gives them.
struct Expected {
    const char* name;
    const char* parent;
    Rect bounds; // a label's width and height 0: sized to its caption
    const char* caption;
    // An empty optional, written {} in the table, skips the check; it does not claim that the
    // control has no font of its own.
    std::optional<Font> font;    // for controls that show text
    std::optional<Color> color;  // a shape's fill
};

// Labels, radio buttons and group boxes show the colour of the bar or panel they lie on.
const Expected controls[] = {
    // The top bar.
    {"Panel1", "TForm1", {0, 0, 800, 60}, "", {}, black},
    {"imgOptions", "Panel1", {200, 8, 80, 40}, "", {}, {}},
    {"imgHelp", "Panel1", {320, 8, 80, 40}, "", {}, {}},
    {"imgExit", "Panel1", {440, 8, 80, 40}, "", {}, {}},
    // The left bar.
    {"Panel2", "TForm1", {0, 60, 160, 540}, "", {}, teal},
    {"imgNewGame", "Panel2", {19, 16, 120, 35}, "", {}, {}},
    {"imgGameOptions", "Panel2", {19, 59, 120, 35}, "", {}, {}},
    {"imgHall", "Panel2", {21, 104, 120, 35}, "", {}, {}},
    {"GroupBox1", "Panel2", {32, 256, 90, 113}, "", {}, teal},
    {"rbTwo", "GroupBox1", {16, 16, 55, 17}, "2 x 2", sizeFont, teal},
    {"rbThree", "GroupBox1", {16, 40, 55, 17}, "4 x 3", sizeFont, teal},
    {"rbFour", "GroupBox1", {16, 64, 55, 17}, "4 x 4", sizeFont, teal},
    {"rbSix", "GroupBox1", {16, 88, 55, 17}, "6 x 6", sizeFont, teal},
    {"Label1", "Panel2", {29, 454, 0, 0}, "Time:", tallyFont, teal},
    {"lblTime", "Panel2", {77, 454, 0, 0}, "0:00:00", tallyFont, teal},
    {"Label2", "Panel2", {28, 478, 0, 0}, "Tries:", tallyFont, teal},
    {"lblTries", "Panel2", {77, 478, 0, 0}, "0", tallyFont, teal},
    {"Panel3", "Panel2", {0, 510, 160, 30}, "", {}, white},
    {"Label10", "Panel3", {39, 9, 0, 0}, "Game:", boldText, white},
    {"lblGame", "Panel3", {79, 9, 0, 0}, "Pairs", boldText, white},
    // The content area.
    {"pnlTwo", "TForm1", {160, 60, 640, 540}, "", {}, boardColor},
    {"pnlThree", "TForm1", {160, 60, 640, 540}, "", {}, boardColor},
    {"pnlFour", "TForm1", {160, 60, 640, 540}, "", {}, boardColor},
    {"pnlSix", "TForm1", {160, 60, 640, 540}, "", {}, boardColor},
    {"pnlChange", "TForm1", {160, 60, 640, 540}, "", {}, teal},
    {"pnlScores", "TForm1", {160, 60, 640, 540}, "", {}, teal},
    // The appearance panel.
    {"Label3", "pnlChange", {56, 56, 0, 0}, "Select Card Set", boldText, teal},
    {"imgSet", "pnlChange", {48, 80, 105, 140}, "", {}, {}},
    {"imgSetUp", "pnlChange", {160, 120, 25, 25}, "", {}, {}},
    {"imgSetDown", "pnlChange", {160, 152, 25, 25}, "", {}, {}},
    {"lblBack", "pnlChange", {272, 56, 0, 0}, "Select Backing", boldText, teal},
    {"imgBG", "pnlChange", {264, 80, 105, 140}, "", {}, {}},
    {"imgBGUp", "pnlChange", {376, 120, 25, 25}, "", {}, {}},
    {"imgBGDown", "pnlChange", {376, 152, 25, 25}, "", {}, {}},
    {"Label5", "pnlChange", {363, 440, 0, 0}, "Current Color", boldText, teal},
    {"shpCurColor", "pnlChange", {448, 427, 33, 33}, "", {}, boardColor},
    {"GroupBox3", "pnlChange", {48, 272, 129, 137}, "Select Game", boldText, teal},
    {"imgPairs", "GroupBox3", {24, 24, 70, 25}, "", {}, {}},
    {"imgMatch", "GroupBox3", {16, 60, 70, 25}, "", {}, {}},
    {"imgSteps", "GroupBox3", {22, 96, 70, 27}, "", {}, {}},
    {"rbPairs", "GroupBox3", {88, 29, 17, 17}, "", {}, teal},
    {"rbMatch4", "GroupBox3", {88, 64, 17, 17}, "", {}, teal},
    {"rbSteps", "GroupBox3", {87, 100, 17, 17}, "", {}, teal},
    {"gbAni", "pnlChange", {264, 272, 89, 65}, "Animations", boldText, teal},
    {"rbAniOn", "gbAni", {24, 16, 41, 17}, "On", boldText, teal},
    {"rbAniOff", "gbAni", {24, 40, 41, 17}, "Off", boldText, teal},
    {"Panel4", "pnlChange", {0, 470, 640, 70}, "", {}, black},
    {"imgDone", "Panel4", {220, 0, 200, 70}, "", {}, {}},
};

// A fresh Harness is looked at without a single click, so what is compared is the state the start
// leaves. A failed EXPECT does not stop the loop, so one run reports each control that is out of
// place.
TEST(MainWindowLayout, EveryControlOfTheBarsAndTheAppearancePanel)
{
    Harness h;
    ui::Window& window = h.window("TForm1");
    EXPECT_EQ(window.clientSize(), (ui::Size{800, 600}));
    EXPECT_EQ(window.color(), Color::rgb(128, 128, 128));
    EXPECT_EQ(window.font(), (Font{.family = "MS Sans Serif", .height = -11, .bold = false, .color = black}));
    EXPECT_TRUE(window.borderNone());
    EXPECT_TRUE(window.stayOnTop());
    EXPECT_EQ(window.position(), ui::WindowPosition::Maximized);

    for (const Expected& e : controls) {
        SCOPED_TRACE(e.name);
        ui::Control& c = h.control(e.name);
        // The window is told by its address and given the table's name for it; other parents are
        // compared by their own name. As a std::string the name is compared by its text, where two
        // char pointers would be compared by address.
        const std::string parent = c.parent() == &window ? "TForm1" : c.parent()->name();
        EXPECT_EQ(parent, e.parent);
        // Width 0 marks a label whose size follows from its caption, so just the corner is
        // compared: for Label1 that is (29, 454), whatever its text measures.
        if (e.bounds.width == 0) {
            EXPECT_EQ(c.bounds().origin(), e.bounds.origin());
        } else {
            EXPECT_EQ(c.bounds(), e.bounds);
        }
        EXPECT_EQ(c.caption(), e.caption);
        if (e.font) {
            EXPECT_EQ(c.font(), *e.font);
        }
        if (e.color) {
            EXPECT_EQ(h.state(e.name).color, *e.color);
        }
    }

    // Pages: the 2 x 2 board shows, the rest lie hidden beneath it.
    for (const char* panel : {"pnlThree", "pnlFour", "pnlSix", "pnlChange", "pnlScores"})
        EXPECT_FALSE(h.state(panel).visible) << panel;
    // The six panels of the content area share one rectangle, {160, 60, 640, 540}, so their
    // visibility decides which page the player sees.
    EXPECT_TRUE(h.state("pnlTwo").visible);
    // Choices as the layout holds them: 2 x 2, Pairs and endings on, every choice enabled.
    for (const char* radio : {"rbTwo", "rbThree", "rbFour", "rbSix", "rbPairs", "rbMatch4", "rbSteps", "rbAniOn", "rbAniOff"}) {
        const auto state = h.state(radio);
        // The set names one button from each of the three group boxes. The other six must be
        // unchecked, which also shows that no group starts with two choices.
        EXPECT_EQ(*state.checked, std::set<std::string>({"rbTwo", "rbPairs", "rbAniOn"}).contains(radio)) << radio;
        EXPECT_TRUE(state.enabled) << radio;
    }
    // The endings' captions stand left of their buttons; the previews are stretched.
    for (const char* radio : {"rbAniOn", "rbAniOff"})
        EXPECT_TRUE(h.get<ui::RadioButton>(radio).captionLeft()) << radio;
    for (const char* preview : {"imgSet", "imgBG"})
        EXPECT_TRUE(h.get<ui::Picture>(preview).stretch()) << preview;
    // Both timers wait, disabled, at one second.
    for (const char* timer : {"Timer1", "tmrTime"}) {
        EXPECT_FALSE(h.get<ui::Timer>(timer).enabled()) << timer;
        EXPECT_EQ(h.get<ui::Timer>(timer).interval(), 1000) << timer;
    }
}

// The letters are found by kind and position and compared as pairs of caption and top. The tops
// step by 16 within a word and by 24 between words: T at 120 is followed by B at 144.
TEST(MainWindowLayout, LettersBesideTheSwatchesSpellSelectBackgroundColor)
{
    Harness h;
    using Letter = std::pair<std::string, int>; // caption, top
    // A multiset, so that a letter placed twice at the same height counts twice; a plain set would
    // swallow the second.
    const std::multiset<Letter> expected{
        {"S", 40},  {"E", 56},  {"L", 72},  {"E", 88},  {"C", 104}, {"T", 120}, {"B", 144}, {"A", 160}, {"C", 176}, {"K", 192}, {"G", 208},
        {"R", 224}, {"O", 240}, {"U", 256}, {"N", 272}, {"D", 288}, {"C", 312}, {"O", 328}, {"L", 344}, {"O", 360}, {"R", 376},
    };
    std::multiset<Letter> letters;
    for (const auto& child : h.control("pnlChange").children()) {
        // Column 464 holds the letters; the panel's labels in the table above start at 56, 272 and
        // 363. A letter that had slipped sideways is passed over here and then turns up as missing
        // in the final comparison.
        if (child->kind() != "label" || child->left() != 464)
            continue;
        letters.emplace(child->caption(), child->top());
        EXPECT_EQ(child->font(), letterFont) << child->caption() << " at " << child->top();
        EXPECT_EQ(child->color(), teal) << child->caption() << " at " << child->top();
    }
    EXPECT_EQ(letters, expected);
}

// The palette is worked out from the index and compared as a whole with what the panel holds, once
// by place and colour and once by name. The 216 swatches fill six columns of 31 and leave 30 for
// the seventh.
TEST(MainWindowLayout, TwoHundredAndSixteenSwatchesColumnByColumn)
{
    Harness h;
    // Swatch i: column i div 31, row i mod 31; rows 15 apart from 2, the last one at 453.
    // Red, green and blue in six steps of 51, blue fastest; swatch 0 is a near black.
    std::set<std::tuple<int, int, std::uint32_t>> expected;
    for (int i = 0; i < 216; ++i) {
        const int row = i % 31;
        // Integer division splits i into three base-six digits. Swatch 30 gives 0, 5 and 0, hence
        // (0, 255, 0); swatch 215 gives 5, 5 and 5, hence white.
        const Color color = i == 0 ? Color::rgb(10, 10, 10) : Color::rgb(51 * (i / 36), 51 * (i / 6 % 6), 51 * (i % 6));
        // Row 30 would fall on 452 by the step of 15, but stands one pixel lower, at 453. Swatch
        // 215 is in column 6, row 29, hence at (584, 437).
        expected.emplace(488 + 16 * (i / 31), row == 30 ? 453 : 2 + 15 * row, color.value);
    }
    std::set<std::string> expectedNames;
    // The numbers 61 to 282 without 101 to 106 make 222 - 6 = 216 names. Because of that gap a
    // swatch's number is not simply 61 + i: swatch 30 is Shape91, but swatch 215 is Shape282.
    for (int number = 61; number <= 282; ++number)
        if (number < 101 || number > 106)
            expectedNames.insert("Shape" + std::to_string(number));

    // Two swatches with equal place and colour would melt into one entry here; the set of names
    // beside it would still show the extra one under its own name.
    std::set<std::tuple<int, int, std::uint32_t>> swatches;
    std::set<std::string> names;
    for (const auto& child : h.control("pnlChange").children()) {
        if (child->kind() != "shape" || child->name() == "shpCurColor")
            continue;
        const auto& shape = dynamic_cast<const ui::Shape&>(*child);
        swatches.emplace(shape.left(), shape.top(), shape.brushColor().value);
        names.insert(shape.name());
        EXPECT_EQ(shape.bounds().width, 14) << shape.name();
        EXPECT_EQ(shape.bounds().height, 14) << shape.name();
    }
    EXPECT_EQ(swatches, expected);
    EXPECT_EQ(names, expectedNames);
    // The corners named: swatch 0 top left, swatch 30 green at the foot of the first column, white last.
    EXPECT_EQ(h.state("Shape61").color, Color::rgb(10, 10, 10));
    EXPECT_EQ(h.control("Shape61").bounds().origin(), (ui::Point{488, 2}));
    EXPECT_EQ(h.control("Shape91").bounds().origin(), (ui::Point{488, 453}));
    EXPECT_EQ(h.state("Shape91").color, Color::rgb(0, 255, 0));
    EXPECT_EQ(h.control("Shape282").bounds().origin(), (ui::Point{584, 437}));
    EXPECT_EQ(h.state("Shape282").color, white);
}

TEST(MainWindowLayout, EveryCellOfTheFourBoards)
{
    // Lefts and tops are listed instead of computed from a step, which matters on the 6 x 6 board:
    // its rows lie 84, 88, 88, 88 and 84 apart.
    struct Board {
        const char* panel;
        int cells;
        std::vector<int> columnLefts;
        std::vector<int> rowTops;
        ui::Size cellSize;
    };
    const Board boards[] = {
        {"pnlTwo", 4, {128, 336}, {16, 280}, {180, 240}},
        {"pnlThree", 12, {64, 200, 336, 472}, {24, 200, 376}, {105, 140}},
        {"pnlFour", 16, {116, 228, 340, 452}, {24, 152, 280, 408}, {75, 100}},
        {"pnlSix", 36, {112, 184, 256, 328, 400, 472}, {18, 102, 190, 278, 366, 450}, {54, 72}},
    };
    Harness h;
    for (const Board& board : boards) {
        SCOPED_TRACE(board.panel);
        // The count is needed as well, because looking up the cells by name would not notice a
        // stray extra child of the panel.
        EXPECT_EQ(h.control(board.panel).children().size(), static_cast<std::size_t>(board.cells));
        const int columns = static_cast<int>(board.columnLefts.size());
        // Keeps the table itself consistent. With too few lefts or tops the indices below would
        // run past the vectors, so a mismatch ends the test here. For pnlThree 4 x 3 = 12.
        ASSERT_EQ(columns * static_cast<int>(board.rowTops.size()), board.cells);
        // k counts from 1, so k - 1 is split into column and row. Cell 7 of pnlThree: 6 % 4 = 2
        // gives left 336, 6 / 4 = 1 gives top 200.
        for (int k = 1; k <= board.cells; ++k) {
            // Cells run row by row from the top left.
            const Rect bounds{board.columnLefts[static_cast<std::size_t>((k - 1) % columns)],
                              board.rowTops[static_cast<std::size_t>((k - 1) / columns)], board.cellSize.width,
                              board.cellSize.height};
            const std::string name = cellName(board.cells, k);
            const auto& cell = h.get<ui::Picture>(name);
            EXPECT_EQ(cell.bounds(), bounds) << name;
            EXPECT_EQ(cell.parent()->name(), board.panel) << name;
            EXPECT_TRUE(cell.stretch()) << name;
            EXPECT_EQ(cell.caption(), "") << name;
        }
    }
    // Named cells of the board tables.
    EXPECT_EQ(h.control("img12_7").bounds().origin(), (ui::Point{336, 200}));
    EXPECT_EQ(h.control("img36_31").bounds().origin(), (ui::Point{112, 450}));
    EXPECT_EQ(h.control("img36_36").bounds().origin(), (ui::Point{472, 450}));
}

} // namespace
} // namespace tg::test
