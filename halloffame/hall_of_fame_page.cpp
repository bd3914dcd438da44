// The Hall of Fame page: the nine tables on three tabs in the content area,
// opened by the Hall of Fame button and by a new entry, left by its Done
// strips; and the two ways of resetting what it shows.
#include "app/main_window.h"

#include "store/settings_store.h"
#include "ui/application.h"

namespace tg {

namespace {

// Where a block's six columns start: rank, initials, tries, rank, initials, time.
using Columns = std::array<int, 6>;
// The three sets share the same inner spacing: the right block is the left one moved by 312, the
// centre block the left one moved by 136.
constexpr Columns leftBlock{27, 51, 99, 161, 187, 233};
constexpr Columns rightBlock{339, 363, 411, 473, 499, 545};
constexpr Columns centreBlock{163, 187, 235, 297, 323, 369};

// The layout of one table on its tab. columns is a reference, so it must name an object that lives
// as long as the block, as the constants above do.
struct Block {
    // The name the title label is registered under; the text it shows is in title.
    const char* titleName;
    const char* title;
    ui::Point titleAt;
    int firstRowTop;
    const Columns& columns;
    // Left edges of the headings "NAME", "MOVES", "NAME", "TIME".
    std::array<int, 4> headings;
};

// One block per table, in the order of hallOfFameTables().
const Block blocks[hallOfFameTableCount] = {
    {"Label15", "2 x 2", {144, 48}, 96, leftBlock, {52, 98, 188, 240}},
    {"Label24", "4 x 3", {456, 48}, 96, rightBlock, {364, 410, 500, 552}},
    {"Label56", "4 x 4", {144, 256}, 304, leftBlock, {52, 98, 188, 240}},
    {"Label79", "6 x 6", {456, 256}, 304, rightBlock, {364, 410, 500, 552}},
    {"Label32", "2 x 2", {144, 48}, 96, leftBlock, {52, 98, 188, 248}},
    {"Label115", "4 x 3", {456, 48}, 96, rightBlock, {364, 410, 500, 560}},
    {"Label137", "4 x 4", {144, 256}, 304, leftBlock, {52, 98, 188, 248}},
    {"Label138", "6 x 6", {456, 256}, 304, rightBlock, {364, 410, 500, 560}},
    {"Label6", "6 x 6", {280, 48}, 96, centreBlock, {188, 234, 324, 384}},
};

// Row k starts at firstRowTop + 24 * k, so a block at 96 has rows at 96, 120, 144, 168 and 192.
constexpr int rowSpacing = 24;
// Headings sit this far above the first row: 96 - 16 = 80.
constexpr int headingRise = 16;
constexpr int movesWidth = 41;
constexpr int timeWidth = 65;

const char* const pageFont = "MS Sans Serif";
const ui::Font titleFont{.family = pageFont, .height = -16, .bold = true, .underline = true, .color = ui::colors::black};
const ui::Font headingFont{.family = pageFont, .height = -11, .bold = true, .color = ui::colors::white};
const ui::Font rankFont{.family = pageFont, .height = -13, .bold = true, .underline = true, .color = ui::colors::white};
const ui::Font entryFont{.family = pageFont, .height = -13, .bold = true, .color = ui::colors::black};

// The sheet takes ownership of the label. The returned reference is what the page keeps, so it is
// good only while the sheet holds the label.
ui::Label& addLabel(ui::Control& sheet, const std::string& name, const ui::Font& font, ui::Point at, const std::string& caption)
{
    auto& label = sheet.add(std::make_unique<ui::Label>());
    label.setName(name);
    label.setColor(sheet.color());
    label.setFont(font);
    label.setPosition(at);
    label.setCaption(caption);
    return label;
}

// A label of a fixed width, as high as its text.
ui::Label& addFixedLabel(ui::Control& sheet, const std::string& name, ui::Point at, int width, ui::Alignment alignment,
                         const std::string& caption)
{
    ui::Label& label = addLabel(sheet, name, entryFont, at, caption);
    label.setAutoSize(false);
    // The height is read after addLabel has set font and caption, and is passed back unchanged, so
    // only the width is fixed here.
    label.setSize({width, label.height()});
    label.setAlignment(alignment);
    return label;
}

// Changes a copy of the font and sets it back whole, which leaves family, size and style as they
// were.
void setFontColor(ui::Label& label, ui::Color color)
{
    ui::Font font = label.font();
    font.color = color;
    label.setFont(font);
}

} // namespace

// Creates the labels of all nine tables and notes those of the entries in hallOfFameLabels_. It
// must run before showHallOfFameTables, clearHallOfFameHighlight or a ranking, which use these
// pointers without testing them.
void TForm1::buildHallOfFamePage()
{
    for (std::size_t t = 0; t < hallOfFameTableCount; ++t) {
        // One index t picks the table kind, its block and its label set, so the three arrays must
        // keep the same order.
        const HallOfFameTableKind& kind = hallOfFameTables()[t];
        const Block& block = blocks[t];
        const Columns& at = block.columns;
        auto& sheet = get<ui::TabSheet>(kind.tab);
        const std::string prefix = std::string("lbl") + kind.prefix;
        addLabel(sheet, block.titleName, titleFont, block.titleAt, block.title);
        const int headingTop = block.firstRowTop - headingRise;
        addLabel(sheet, prefix + "IniHeading", headingFont, {block.headings[0], headingTop}, "NAME");
        addLabel(sheet, prefix + "MovHeading", headingFont, {block.headings[1], headingTop}, "MOVES");
        addLabel(sheet, prefix + "InitHeading", headingFont, {block.headings[2], headingTop}, "NAME");
        addLabel(sheet, prefix + "TimHeading", headingFont, {block.headings[3], headingTop}, "TIME");
        HallOfFameLabels& labels = hallOfFameLabels_[t];
        for (int k = 0; k < hallOfFameEntries; ++k) {
            const auto entry = static_cast<std::size_t>(k);
            const int top = block.firstRowTop + rowSpacing * k;
            // Ranks count from 1 while entry labels count from 0: the first row of the first table
            // has "lblPairs4MovRank1" beside "lblPairs4Mov0".
            const std::string rank = std::to_string(k + 1);
            addLabel(sheet, prefix + "MovRank" + rank, rankFont, {at[0], top}, rank);
            // The captions given to entries here are placeholders until showHallOfFameTables
            // writes the table's values.
            labels.Ini[entry] = &addLabel(sheet, hallOfFameLabelName(kind, "Ini", k), entryFont, {at[1], top}, "WWW");
            labels.Mov[entry] =
                &addFixedLabel(sheet, hallOfFameLabelName(kind, "Mov", k), {at[2], top}, movesWidth, ui::Alignment::Center, "00000");
            addLabel(sheet, prefix + "TimRank" + rank, rankFont, {at[3], top}, rank);
            labels.Init[entry] = &addLabel(sheet, hallOfFameLabelName(kind, "Init", k), entryFont, {at[4], top}, "WWW");
            labels.Tim[entry] =
                &addFixedLabel(sheet, hallOfFameLabelName(kind, "Tim", k), {at[5], top}, timeWidth, ui::Alignment::Left, "999:99:99");
        }
    }
}

// The button gives up the current game before showing the page. A new entry reaches
// showHallOfFamePage directly from rankFinishedGame, without this reset.
void TForm1::imgHallMouseDown(ui::Control&, ui::MouseButton, ui::Point)
{
    playPickSound();
    resetGame();
    showHallOfFamePage();
}

// Opens the page on the tab of the game selected by the radio buttons, then hides the panels that
// share the content area.
void TForm1::showHallOfFamePage()
{
    get<ui::Panel>("pnlScores").setVisible(true);
    auto& pages = get<ui::PageControl>("PageScores");
    if (get<ui::RadioButton>("rbPairs").checked())
        pages.setActivePage(&get<ui::TabSheet>("tabPairs"));
    if (get<ui::RadioButton>("rbMatch4").checked())
        pages.setActivePage(&get<ui::TabSheet>("tabMatch4"));
    if (get<ui::RadioButton>("rbSteps").checked())
        pages.setActivePage(&get<ui::TabSheet>("tabSteps"));
    get<ui::Panel>("pnlChange").setVisible(false);
    // Hiding all board panels saves asking which one is in use.
    for (const BoardGeometry& board : boards())
        get<ui::Panel>(board.panel).setVisible(false);
}

// Undoes the blue that rankFinishedGame gives new entries by painting all 9 * 4 * 5 = 180 entry
// labels black, the colour they were built with. Which labels are visible does not change.
void TForm1::clearHallOfFameHighlight()
{
    for (const HallOfFameLabels& labels : hallOfFameLabels_)
        for (const auto* list : {&labels.Mov, &labels.Tim, &labels.Ini, &labels.Init})
            for (ui::Label* label : *list)
                setFontColor(*label, ui::colors::black);
}

// Empties the stored tables, then the ones in memory and on the page, by loading from the new
// empty key.
void TForm1::clearHallOfFame()
{
    // The deletion and the empty key that replaces it are one transaction.
    RegistryKey settings(store_, settingsKey);
    settings.deleteKey(hallOfFameSubkey);
    // The temporary key object creates the subkey and closes it at once.
    RegistryKey(settings, hallOfFameSubkey).close();
    // With no values to find, loading sets each entry to emptyMoves, emptyTime or empty initials,
    // and showHallOfFameTables then hides the result labels.
    loadHallOfFame(settings);
    settings.close();
}

} // namespace tg
