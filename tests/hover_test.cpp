// Hover highlighting: which controls have move handlers, what each lights and
// puts out, the paths a mouse takes across the windows, how many pictures a
// move loads, and the button pictures' hover twins.
#include "app/main_window.h"
#include "feedback/hover.h"
#include "halloffame/initials_window.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/headless/headless_backend.h"
#include "platform/resources.h"
#include "settings/options_window.h"
#include "tests/hall_of_fame_play.h"
#include "tests/harness.h"
#include "ui/application.h"
#include "ui/message_box.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tg::test {
namespace {

using Names = std::set<std::string>;

// The main window's picture buttons: normal picture n, hover picture n + 1.
struct MainButton {
    const char* name;
    // A pointer to the member flag, so that one loop over the table can read or set the flag of
    // any button on the form.
    bool TForm1::*lit;
    // Bitmap number of the dark picture. For imgHelp it is 113, so the lit picture is 114.
    int normal;
};
// The four Done buttons share bitmaps 103 and 104 but have a flag each, so the picture number
// alone does not tell them apart. The tests also take the names in this table as the full set of
// main-window buttons, so a button missing here is never checked for lighting.
const std::vector<MainButton> mainButtons = {
    {"imgOptions", &TForm1::imgOptionsLit, 119},
    {"imgHelp", &TForm1::imgHelpLit, 113},
    {"imgExit", &TForm1::imgExitLit, 107},
    {"imgNewGame", &TForm1::imgNewGameLit, 117},
    {"imgGameOptions", &TForm1::imgGameOptionsLit, 109},
    {"imgHall", &TForm1::imgHallLit, 111},
    {"imgPairs", &TForm1::imgPairsLit, 121},
    {"imgMatch", &TForm1::imgMatchLit, 115},
    {"imgSteps", &TForm1::imgStepsLit, 123},
    {"imgDone", &TForm1::imgDoneLit, 103},
    {"imgPairsDone", &TForm1::imgPairsDoneLit, 103},
    {"imgMatchDone", &TForm1::imgMatchDoneLit, 103},
    {"imgStepsDone", &TForm1::imgStepsDoneLit, 103},
};

// The same arrangement as MainButton, with flags that are members of the Options window.
struct OptionsButton {
    const char* name;
    bool TForm2::*lit;
    int normal;
};
const std::vector<OptionsButton> optionsButtons = {
    {"imgBack", &TForm2::imgBackLit, 101},
    {"imgDelHS", &TForm2::imgDelHSLit, 105},
};
// The order matters: the name at index i belongs to linkLit[i] of the Options window, and both
// litInOptions and setOptions rely on that pairing.
const std::vector<std::string> links = {"lblCC", "lblReq", "lblReport"};

// No parental lock in the way of the Options command, and the clear button shown.
HarnessOptions unlockedWithClearButton()
{
    // Only prepare is given, so the installer's settings are still written first and these two
    // values then replace theirs.
    return {.prepare = [](SettingsStore& store, const std::filesystem::path&) {
        RegistryKey key(store, settingsKey);
        key.writeBool("Lock", false);
        key.writeBool("DelHS", true);
        key.close();
    }};
}

// "TForm2" is that window's own background, "swatch 488,453" the colour
// swatch of the appearance panel at that place, anything else a control as
// the harness names it.
ui::Control& target(Harness& h, const std::string& path)
{
    // rfind with position 0 is a test for a prefix. "TForm2" has no dot and yields the window
    // itself, while "TForm2.lblCC" falls through to the harness's own lookup.
    if (path.rfind("TForm", 0) == 0 && path.find('.') == std::string::npos)
        return h.window(path);
    if (path.rfind("swatch ", 0) == 0) {
        // stoi stops at the comma: "swatch 488,453" gives 488 from the text after the prefix and
        // 453 from the text after the comma.
        const int left = std::stoi(path.substr(7));
        const int top = std::stoi(path.substr(path.find(',') + 1));
        // Swatches are found by their position inside pnlChange, not on the screen. The cast to
        // Shape keeps another kind of control at the same position from being taken for a swatch.
        for (auto& child : h.control("pnlChange").children())
            if (dynamic_cast<ui::Shape*>(child.get()) && child->left() == left && child->top() == top)
                return *child;
        throw Error("No swatch at " + path);
    }
    return h.control(path);
}

// A point of the screen where the control itself is hit, not a control over
// it: the middle of the longest such stretch on the row through its centre,
// or on the nearest row that has one.
ui::Point pointOn(Harness& h, const std::string& path)
{
    ui::Control& control = target(h, path);
    ui::Window& window = *control.window();
    const ui::Point origin = control.windowOrigin();
    const ui::Rect screen = window.screenBounds();
    // Rows are tried from the centre outwards. A control 35 high starts at row 17, which distance
    // 0 tries twice, and goes on with rows 16 and 18. With an even height of 40 the last distance
    // gives rows 0 and 40, and the range check below drops row 40.
    for (int distance = 0; distance <= control.height() / 2; ++distance) {
        for (int y : {control.height() / 2 - distance, control.height() / 2 + distance}) {
            if (y < 0 || y >= control.height())
                continue;
            int bestStart = 0;
            int bestLength = 0;
            // Walks the row one stretch at a time. If pixels 0 to 2 and 5 to 9 of a control 10
            // wide are its own, the stretches have lengths 3 and 5, and the point returned is 5 +
            // 5 / 2 = 7. Of two equally long stretches the left one is kept.
            for (int x = 0; x < control.width();) {
                int end = x;
                while (end < control.width() && window.controlAt({origin.x + end, origin.y + y}) == &control)
                    ++end;
                if (end - x > bestLength) {
                    bestStart = x;
                    bestLength = end - x;
                }
                // The pixel at end has already failed the hit test or lies past the edge, so it is
                // skipped. This also moves x forward when the stretch was empty.
                x = end + 1;
            }
            if (bestLength > 0)
                return {screen.left + origin.x + bestStart + bestLength / 2, screen.top + origin.y + y};
        }
    }
    // A point that belongs to another control would make a test measure the wrong handler, so
    // there is no fallback to the centre.
    throw Error("No point of " + path + " is free of other controls");
}

// Unlike Harness::move, which aims at the centre whatever lies there, this aims at a point where
// the control itself receives the move.
void moveOnto(Harness& h, const std::string& path)
{
    h.moveTo(pointOn(h, path));
}

// The lit main-window buttons; each must show the picture its flag says.
Names litMainButtons(Harness& h)
{
    Names lit;
    for (const MainButton& button : mainButtons) {
        // The flag is read from the form and compared with the picture on show, so a handler that
        // changes one without the other fails here, whichever test called. EXPECT lets the loop go
        // on and report the remaining buttons too.
        const bool flag = h.form().*button.lit;
        EXPECT_EQ(h.state(button.name).pictureId, flag ? button.normal + 1 : button.normal) << button.name;
        if (flag)
            lit.insert(button.name);
    }
    return lit;
}

// Sets flags and pictures directly, without any mouse handler, so a test can start from a state no
// pointer path need produce. Flag and picture must change together, or litMainButtons reports a
// mismatch. The pictures are loaded here as well, so tests that count loads read the counter after
// this call.
void setMainButtons(Harness& h, bool lit)
{
    for (const MainButton& button : mainButtons) {
        h.form().*button.lit = lit;
        h.get<ui::Picture>(button.name).setGraphic(loadProgramGraphic("BITMAP", button.normal + (lit ? 1 : 0)));
    }
}

TForm2& optionsWindow(Harness& h)
{
    return dynamic_cast<TForm2&>(h.window("TForm2"));
}

// The lit buttons and white links of the Options window.
Names litInOptions(Harness& h)
{
    TForm2& options = optionsWindow(h);
    Names lit;
    for (const OptionsButton& button : optionsButtons) {
        const bool flag = options.*button.lit;
        EXPECT_EQ(h.state(std::string("TForm2.") + button.name).pictureId, flag ? button.normal + 1 : button.normal) << button.name;
        if (flag)
            lit.insert(button.name);
    }
    for (std::size_t i = 0; i < links.size(); ++i) {
        // A link has no second picture; its lit state shows in the font colour, which must agree
        // with the flag.
        const bool flag = options.linkLit[i];
        EXPECT_EQ(h.state("TForm2." + links[i]).fontColor, flag ? ui::colors::white : ui::colors::black) << links[i];
        if (flag)
            lit.insert(links[i]);
    }
    return lit;
}

// The counterpart of setMainButtons for the Options window. It does not touch which link is
// selected, so after a click on a link even the selected one can be set to black here.
void setOptions(Harness& h, bool lit)
{
    TForm2& options = optionsWindow(h);
    for (const OptionsButton& button : optionsButtons) {
        options.*button.lit = lit;
        h.get<ui::Picture>(std::string("TForm2.") + button.name).setGraphic(loadProgramGraphic("BITMAP", button.normal + (lit ? 1 : 0)));
    }
    for (std::size_t i = 0; i < links.size(); ++i) {
        options.linkLit[i] = lit;
        auto& label = h.get<ui::Label>("TForm2." + links[i]);
        // The font is copied, recoloured and set back whole, so that its other properties stay as
        // they were.
        ui::Font font = label.font();
        font.color = lit ? ui::colors::white : ui::colors::black;
        label.setFont(font);
    }
}

// Takes the full set by value and leaves the caller's set alone. Names that are not in it are
// ignored, so taking away "imgBack" is harmless when it was not lit.
Names minus(Names all, const Names& gone)
{
    for (const std::string& name : gone)
        all.erase(name);
    return all;
}

// The initials window's lit buttons and white letters; each button must show
// the picture its flag says, and each letter be black or white.
Names litInInitials(Harness& h)
{
    // The two buttons are judged by flag and picture, as elsewhere. For the letters no flag is
    // read: the font colour is the state, so any third colour is reported as a failure and then
    // counted as not lit.
    auto& initials = dynamic_cast<TForm5&>(h.window("TForm5"));
    Names lit;
    const std::pair<const char*, bool TForm5::*> buttons[] = {{"imgDone", &TForm5::imgDoneLit}, {"imgStartOver", &TForm5::imgStartOverLit}};
    const std::map<std::string, int> normal = {{"imgDone", 103}, {"imgStartOver", 125}};
    for (const auto& [name, flag] : buttons) {
        EXPECT_EQ(h.state(std::string("TForm5.") + name).pictureId, normal.at(name) + (initials.*flag ? 1 : 0)) << name;
        if (initials.*flag)
            lit.insert(name);
    }
    // The letters are Label1 to Label26. Label27 and Label28 have move handlers too but are not
    // letters, so they are left out here, in setInitials and in allLetters.
    for (int n = 1; n <= 26; ++n) {
        const std::string letter = "Label" + std::to_string(n);
        const ui::Color color = h.state("TForm5." + letter).fontColor;
        EXPECT_TRUE(color == ui::colors::black || color == ui::colors::white) << letter;
        if (color == ui::colors::white)
            lit.insert(letter);
    }
    return lit;
}

// Turns all 26 letters white at once, though a pointer lights one at a time. From that state a
// test can see exactly which letters a handler puts out.
void setInitials(Harness& h, bool lit)
{
    auto& initials = dynamic_cast<TForm5&>(h.window("TForm5"));
    initials.imgDoneLit = lit;
    initials.imgStartOverLit = lit;
    h.get<ui::Picture>("TForm5.imgDone").setGraphic(loadProgramGraphic("BITMAP", lit ? 104 : 103));
    h.get<ui::Picture>("TForm5.imgStartOver").setGraphic(loadProgramGraphic("BITMAP", lit ? 126 : 125));
    for (int n = 1; n <= 26; ++n) {
        auto& letter = h.get<ui::Label>("TForm5.Label" + std::to_string(n));
        ui::Font font = letter.font();
        font.color = lit ? ui::colors::white : ui::colors::black;
        letter.setFont(font);
    }
}

Names allLetters()
{
    Names letters;
    for (int n = 1; n <= 26; ++n)
        letters.insert("Label" + std::to_string(n));
    return letters;
}

// A start whose first finished game enters the Hall of Fame: the initials window shows.
void showInitialsWindow(Harness& h)
{
    // A later test plays a game with 3 and 9 first and then calls this. The game played here has
    // to rank as the better one for the window to show again.
    finishSmallBoard(h, 2, 2);
    ASSERT_TRUE(initialsWindowShowing(h));
}

// Every control of a window with a move handler: by name, and swatches by place.
Names controlsWithMoveHandlers(ui::Control& control)
{
    // Collects names from the whole tree below the control, the control itself included. The
    // result is a set, so two controls with the same name in one window appear as one entry.
    Names found;
    if (control.onMouseMove) {
        // A swatch is known by its place because the list in the test names it that way.
        // shpCurColor is also a shape on pnlChange, but it is reported under its own name.
        const bool swatch = dynamic_cast<ui::Shape*>(&control) && control.parent() && control.parent()->name() == "pnlChange" &&
                            control.name() != "shpCurColor";
        const auto* window = dynamic_cast<ui::Window*>(&control);
        found.insert(window ? window->className()
                     : swatch ? "swatch " + std::to_string(control.left()) + "," + std::to_string(control.top())
                              : control.name());
    }
    for (auto& child : control.children())
        found.merge(controlsWithMoveHandlers(*child));
    return found;
}

// The sets are compared for equality, so the test fails for a handler that is missing as well as
// for one that was added. Whoever gives a control a move handler, or takes one away, has to change
// these lists too.
TEST(HoverHighlighting, MoveHandlersSitOnExactlyTheControlsListedForThem)
{
    Harness h;
    ASSERT_TRUE(h.running());
    // The loops below add to this list 4 tables times 4 labels, which is 16 names, and 7 columns
    // times 3 rows less one, which is 20 swatches. The last column is at 488 + 16 * 6 = 584, so
    // "swatch 584,437" is in and "swatch 584,453" is not.
    Names main = {"imgOptions", "imgHelp", "imgExit", "imgLogo", "Panel1", "imgNewGame", "imgGameOptions", "imgHall", "Panel2",
                  "Panel3", "lblTime", "pnlTwo", "pnlThree", "pnlFour", "pnlSix", "img4_1", "img4_2", "img12_1", "img16_1",
                  "img36_1", "img12_2", "img16_2", "img36_3", "img36_2", "img12_3", "img16_3", "img36_4", "pnlChange",
                  "GroupBox3", "imgPairs", "rbPairs", "imgMatch", "rbMatch4", "imgSteps", "rbSteps", "imgDone", "Panel4",
                  "Label5", "shpCurColor", "pnlScores", "swatch 488,392", "swatch 488,407", "lblLock", "PageScores",
                  "tabPairs", "tabMatch4", "tabSteps", "imgPairsDone", "Panel5", "imgMatchDone", "Panel6", "imgStepsDone",
                  "Panel7"};
    // The fifth rows of the lower tables of two tabs: rank digit, tries, rank digit, time.
    for (const char* table : {"lblPairs16", "lblPairs36", "lblStep16", "lblStep36"})
        for (const char* label : {"MovRank5", "Mov4", "TimRank5", "Tim4"})
            main.insert(std::string(table) + label);
    // The three bottom rows of the colour grid: seven columns, the last one a swatch short.
    for (int column = 0; column < 7; ++column)
        for (int top : {422, 437, 453})
            if (column < 6 || top != 453)
                main.insert("swatch " + std::to_string(488 + 16 * column) + "," + std::to_string(top));
    EXPECT_EQ(controlsWithMoveHandlers(h.window("TForm1")), main);

    // Names are unique only within a window: GroupBox3 appears here and in the main window's list
    // for two different controls. That is why each window gets a set of its own.
    const Names options = {"TForm2", "lblCC", "lblReq", "lblReport", "imgBack", "imgDelHS", "GroupBox3", "rbHSOn",
                           "rbHSOff", "pnlBase", "pnlAbout", "pnlCC", "Label15", "Label36"};
    EXPECT_EQ(controlsWithMoveHandlers(h.window("TForm2")), options);

    Names initials = {"TForm5", "Label27", "Label28", "lblOne", "lblTwo", "lblThree", "Panel1", "Shape1", "Shape2", "Shape3",
                      "Panel2", "imgDone", "imgStartOver"};
    initials.merge(allLetters());
    EXPECT_EQ(controlsWithMoveHandlers(h.window("TForm5")), initials);

    // No other window reacts to the mouse moving.
    for (const auto& window : h.app().windows()) {
        // The three windows checked above are passed over; for the others the expected set is
        // empty.
        if (!Names{"TForm1", "TForm2", "TForm5"}.contains(window->className())) {
            EXPECT_EQ(controlsWithMoveHandlers(*window), Names{}) << window->className();
        }
    }
}

// No window is opened here. The lookups find the Options and initials windows although nothing has
// shown them yet, and the three helpers also compare each flag with its picture or colour.
TEST(HoverHighlighting, ButtonsStartWithTheirNormalPicturesAndTheLettersBlack)
{
    Harness h;
    ASSERT_TRUE(h.running());
    EXPECT_EQ(litMainButtons(h), Names{});
    EXPECT_EQ(litInOptions(h), Names{});
    EXPECT_EQ(litInInitials(h), Names{});
}

// What a move onto a control does, from a window where every button is lit
// and from one where none is: it puts out exactly the listed buttons, and
// lights its own, loading one picture per button that changes.
struct MoveCase {
    // What shows: a board ("2 x 2" ...), "appearance", "Hall of Fame" (on its
    // Pairs tab), or then its "Match 4 tab" or "Steps tab".
    std::string page;
    // A name in the form that target() understands, so it may also be a swatch given by its place.
    std::string control;
    // Empty when the control lights nothing.
    std::string lights;
    // The buttons that go out when all were lit before. The control's own button is not listed,
    // since it stays lit.
    Names darkens;
};

// Clicks the header of one of the Hall of Fame page's tabs.
void clickTab(Harness& h, const std::string& tab)
{
    // Tab headers are reached through the page control's tabBounds, matched by the index of the
    // sheet with that name. The bounds are relative to the page control. Only its origin in the
    // window is added, so the point is right as long as the main window starts at the screen's
    // 0,0.
    auto& pages = h.get<ui::PageControl>("PageScores");
    const auto sheets = pages.pages();
    for (std::size_t i = 0; i < sheets.size(); ++i)
        if (sheets[i]->name() == tab) {
            const ui::Rect header = pages.tabBounds(i);
            const ui::Point origin = pages.windowOrigin();
            const ui::Point at{origin.x + header.left + header.width / 2, origin.y + header.top + header.height / 2};
            h.pressAt(at);
            h.releaseAt(at);
            return;
        }
    throw Error("The page has no tab " + tab);
}

void showPage(Harness& h, const std::string& page)
{
    // Which control opens which page. An unknown page name makes at() throw, so a misspelt case
    // fails at once.
    const std::map<std::string, std::string> pressing = {{"2 x 2", "rbTwo"},          {"4 x 3", "rbThree"},
                                                         {"4 x 4", "rbFour"},         {"6 x 6", "rbSix"},
                                                         {"appearance", "imgGameOptions"}, {"Hall of Fame", "imgHall"}};
    // A tab can be clicked only while the Hall of Fame page shows, so cases for the two tabs have
    // to come after the cases for that page.
    if (page == "Match 4 tab" || page == "Steps tab")
        clickTab(h, page == "Match 4 tab" ? "tabMatch4" : "tabSteps");
    else
        h.click(pressing.at(page));
    // The tries and times of empty entries are hidden: the tables show as full ones would.
    if (page == "Hall of Fame")
        for (const char* table : {"lblPairs4", "lblPairs16", "lblPairs36", "lblMatch36", "lblStep4", "lblStep16", "lblStep36"})
            for (const char* list : {"Mov", "Tim"})
                for (int k = 0; k < 5; ++k)
                    h.control(table + std::string(list) + std::to_string(k)).setVisible(true);
}

// The buttons of the top bar and the left bar. The backgrounds of the four boards put out exactly
// these six, and the Hall of Fame tabs add their own All Done through with().
const Names topAndLeftBars = {"imgOptions", "imgHelp", "imgExit", "imgNewGame", "imgGameOptions", "imgHall"};
const Names allDone = {"imgDone", "imgPairsDone", "imgMatchDone", "imgStepsDone"};

Names with(Names names, const std::string& more)
{
    names.insert(more);
    return names;
}

// One program serves the whole table, because the buttons are set anew for each half of a case.
// Rows of the same page stand together, so a page is opened once, on its first row.
TEST(HoverHighlighting, EachMainWindowControlLightsItsButtonAndPutsOutTheListedOnes)
{
    // Read a row as a result from two starting states. For imgHelp, 13 lit buttons become 11,
    // because imgOptions and imgExit go out, with two pictures loaded. From 13 dark ones imgHelp
    // alone is lit, with one picture loaded.
    const std::vector<MoveCase> cases = {
        {"2 x 2", "imgOptions", "imgOptions", {"imgHelp"}},
        {"2 x 2", "imgHelp", "imgHelp", {"imgOptions", "imgExit"}},
        {"2 x 2", "imgExit", "imgExit", {"imgHelp"}},
        {"2 x 2", "imgLogo", "", {"imgNewGame"}},
        {"2 x 2", "Panel1", "", {"imgOptions", "imgHelp", "imgExit", "imgNewGame"}},
        {"2 x 2", "imgNewGame", "imgNewGame", {"imgGameOptions"}},
        {"2 x 2", "imgGameOptions", "imgGameOptions", {"imgNewGame", "imgHall"}},
        {"2 x 2", "imgHall", "imgHall", {"imgGameOptions"}},
        {"2 x 2", "Panel2", "", {"imgNewGame", "imgGameOptions", "imgHall", "imgDone", "imgPairsDone", "imgMatchDone", "imgStepsDone"}},
        {"2 x 2", "Panel3", "", allDone},
        {"2 x 2", "lblTime", "", allDone},
        {"2 x 2", "pnlTwo", "", topAndLeftBars},
        {"2 x 2", "img4_1", "", {"imgOptions", "imgHelp", "imgExit"}},
        {"2 x 2", "img4_2", "", {"imgExit"}},
        // Controls without a move handler change nothing.
        {"2 x 2", "img4_3", "", {}},
        {"2 x 2", "img4_4", "", {}},
        {"2 x 2", "rbTwo", "", {}},
        {"2 x 2", "GroupBox1", "", {}},
        {"2 x 2", "Label1", "", {}},
        {"2 x 2", "lblTries", "", {}},
        {"2 x 2", "lblGame", "", {}},
        {"4 x 3", "pnlThree", "", topAndLeftBars},
        {"4 x 3", "img12_1", "", {"imgOptions", "imgHelp"}},
        {"4 x 3", "img12_2", "", {"imgHelp", "imgExit"}},
        {"4 x 3", "img12_3", "", {"imgExit"}},
        {"4 x 3", "img12_4", "", {}},
        {"4 x 3", "img12_5", "", {}},
        {"4 x 4", "pnlFour", "", topAndLeftBars},
        {"4 x 4", "img16_1", "", {"imgOptions", "imgHelp"}},
        {"4 x 4", "img16_2", "", {"imgHelp", "imgExit"}},
        {"4 x 4", "img16_3", "", {"imgExit"}},
        {"4 x 4", "img16_4", "", {}},
        {"6 x 6", "pnlSix", "", topAndLeftBars},
        {"6 x 6", "img36_1", "", {"imgOptions", "imgHelp"}},
        {"6 x 6", "img36_2", "", {"imgHelp"}},
        {"6 x 6", "img36_3", "", {"imgHelp", "imgExit"}},
        {"6 x 6", "img36_4", "", {"imgExit"}},
        {"6 x 6", "img36_5", "", {}},
        {"6 x 6", "img36_7", "", {}},
        {"appearance", "pnlChange", "",
         {"imgOptions", "imgHelp", "imgExit", "imgNewGame", "imgGameOptions", "imgHall", "imgDone", "imgPairs", "imgMatch", "imgSteps"}},
        {"appearance", "GroupBox3", "", {"imgPairs", "imgMatch", "imgSteps"}},
        {"appearance", "imgPairs", "imgPairs", {"imgMatch"}},
        {"appearance", "rbPairs", "imgPairs", {"imgMatch"}},
        {"appearance", "imgMatch", "imgMatch", {"imgPairs", "imgSteps"}},
        {"appearance", "rbMatch4", "imgMatch", {"imgPairs", "imgSteps"}},
        {"appearance", "imgSteps", "imgSteps", {"imgMatch"}},
        {"appearance", "rbSteps", "imgSteps", {"imgMatch"}},
        {"appearance", "imgDone", "imgDone", {}},
        {"appearance", "Panel4", "imgDone", {}},
        {"appearance", "Label5", "", {"imgDone"}},
        {"appearance", "shpCurColor", "", {"imgDone"}},
        {"appearance", "swatch 488,422", "", {"imgDone"}},
        {"appearance", "swatch 584,437", "", {"imgDone"}},
        {"appearance", "swatch 568,453", "", {"imgDone"}},
        {"appearance", "swatch 488,407", "", {"imgDone"}},
        {"appearance", "swatch 488,392", "", {"imgDone"}},
        {"appearance", "swatch 504,407", "", {}},
        {"appearance", "swatch 488,377", "", {}},
        {"appearance", "swatch 584,2", "", {}},
        {"appearance", "lblLetter1", "", {}},
        {"appearance", "imgSetUp", "", {}},
        {"appearance", "Label3", "", {}},
        {"appearance", "gbAni", "", {}},
        {"appearance", "rbAniOn", "", {}},
        {"Hall of Fame", "pnlScores", "", {"imgOptions", "imgHelp", "imgExit", "imgNewGame"}},
        {"Hall of Fame", "PageScores", "", topAndLeftBars},
        {"Hall of Fame", "tabPairs", "", with(topAndLeftBars, "imgPairsDone")},
        {"Hall of Fame", "lblPairs16MovRank5", "", with(topAndLeftBars, "imgPairsDone")},
        {"Hall of Fame", "lblPairs16Mov4", "", with(topAndLeftBars, "imgPairsDone")},
        {"Hall of Fame", "lblPairs16TimRank5", "", with(topAndLeftBars, "imgPairsDone")},
        {"Hall of Fame", "lblPairs16Tim4", "", with(topAndLeftBars, "imgPairsDone")},
        {"Hall of Fame", "lblPairs36MovRank5", "", with(topAndLeftBars, "imgPairsDone")},
        {"Hall of Fame", "lblPairs36Mov4", "", with(topAndLeftBars, "imgPairsDone")},
        {"Hall of Fame", "lblPairs36TimRank5", "", with(topAndLeftBars, "imgPairsDone")},
        {"Hall of Fame", "lblPairs36Tim4", "", with(topAndLeftBars, "imgPairsDone")},
        {"Hall of Fame", "imgPairsDone", "imgPairsDone", {}},
        {"Hall of Fame", "Panel5", "imgPairsDone", {}},
        {"Hall of Fame", "lblPairs16MovRank4", "", {}},
        {"Hall of Fame", "lblPairs16Mov3", "", {}},
        {"Hall of Fame", "lblPairs4Tim4", "", {}},
        {"Hall of Fame", "Label56", "", {}},
        {"Hall of Fame", "lblPairs36MovHeading", "", {}},
        {"Match 4 tab", "tabMatch4", "", with(topAndLeftBars, "imgMatchDone")},
        {"Match 4 tab", "imgMatchDone", "imgMatchDone", {}},
        {"Match 4 tab", "Panel6", "imgMatchDone", {}},
        {"Match 4 tab", "lblMatch36Mov4", "", {}},
        {"Match 4 tab", "Label6", "", {}},
        {"Steps tab", "tabSteps", "", with(topAndLeftBars, "imgStepsDone")},
        {"Steps tab", "lblStep16MovRank5", "", with(topAndLeftBars, "imgStepsDone")},
        {"Steps tab", "lblStep16Mov4", "", with(topAndLeftBars, "imgStepsDone")},
        {"Steps tab", "lblStep16TimRank5", "", with(topAndLeftBars, "imgStepsDone")},
        {"Steps tab", "lblStep16Tim4", "", with(topAndLeftBars, "imgStepsDone")},
        {"Steps tab", "lblStep36MovRank5", "", with(topAndLeftBars, "imgStepsDone")},
        {"Steps tab", "lblStep36Mov4", "", with(topAndLeftBars, "imgStepsDone")},
        {"Steps tab", "lblStep36TimRank5", "", with(topAndLeftBars, "imgStepsDone")},
        {"Steps tab", "lblStep36Tim4", "", with(topAndLeftBars, "imgStepsDone")},
        {"Steps tab", "imgStepsDone", "imgStepsDone", {}},
        {"Steps tab", "Panel7", "imgStepsDone", {}},
        {"Steps tab", "lblStep36TimRank4", "", {}},
        {"Steps tab", "lblStep4Mov4", "", {}},
    };
    Harness h;
    ASSERT_TRUE(h.running());
    Names all;
    for (const MainButton& button : mainButtons)
        all.insert(button.name);
    // The board the program shows at the start, so the first rows need no click. This must agree
    // with the page of the first row.
    std::string page = "2 x 2";
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.control + " on the page " + c.page);
        if (c.page != page) {
            page = c.page;
            showPage(h, page);
        }
        // Worked out after the page is showing, because the hit test depends on what lies over the
        // control at that moment.
        const ui::Point at = pointOn(h, c.control);

        setMainButtons(h, true);
        // Read after setMainButtons, whose own loads must not count. What is left is one load per
        // button the move put out; an extra reload of an unchanged picture would make the number
        // too high.
        std::uint64_t before = programGraphicLoads();
        h.moveTo(at);
        EXPECT_EQ(litMainButtons(h), minus(all, c.darkens)) << "from all lit";
        EXPECT_EQ(programGraphicLoads() - before, c.darkens.size()) << "from all lit";

        setMainButtons(h, false);
        before = programGraphicLoads();
        // The pointer is sent to the point where it already is. The test relies on such a move
        // still reaching the handler.
        h.moveTo(at);
        // An empty string must become an empty set. A set holding the empty name would have size 1
        // and would ask for one load too many.
        const Names lit = c.lights.empty() ? Names{} : Names{c.lights};
        EXPECT_EQ(litMainButtons(h), lit) << "from all dark";
        EXPECT_EQ(programGraphicLoads() - before, lit.size()) << "from all dark";
    }
}

TEST(HoverHighlighting, EachOptionsControlLightsItsButtonOrLinkAndPutsOutTheListedOnes)
{
    struct Case {
        std::string control;
        // A set rather than a single name as in MoveCase, and here it holds links as well as
        // buttons.
        Names lights;
        Names darkens;
    };
    // What is lit after setOptions(h, true): both picture buttons and the three links.
    const Names everything = {"imgBack", "imgDelHS", "lblCC", "lblReq", "lblReport"};
    // The window's background puts out everything, while a link puts out just the links next to
    // it: lblReq darkens both lblCC and lblReport, and each of those darkens only lblReq.
    const std::vector<Case> aboutShown = {
        {"TForm2", {}, everything},
        {"TForm2.lblCC", {"lblCC"}, {"lblReq"}},
        {"TForm2.lblReq", {"lblReq"}, {"lblCC", "lblReport"}},
        {"TForm2.lblReport", {"lblReport"}, {"lblReq"}},
        {"TForm2.imgBack", {"imgBack"}, {}},
        {"TForm2.imgDelHS", {"imgDelHS"}, {}},
        {"TForm2.GroupBox3", {}, {"imgDelHS"}},
        {"TForm2.rbHSOn", {}, {"imgDelHS"}},
        {"TForm2.rbHSOff", {}, {"imgDelHS"}},
        {"TForm2.pnlBase", {}, {"imgDelHS"}},
        {"TForm2.pnlAbout", {}, {"imgDelHS"}},
        {"TForm2.Label1", {}, {}},
        {"TForm2.gbSound", {}, {}},
        {"TForm2.rbSoundOn", {}, {}},
        {"TForm2.rbKeyBoardOff", {}, {}},
        {"TForm2.GroupBox2", {}, {}},
        {"TForm2.rbLockOn", {}, {}},
        {"TForm2.Label35", {}, {}},
        {"TForm2.lblAbout", {}, {}},
        {"TForm2.lblVersion", {}, {}},
        {"TForm2.Image1", {}, {}},
        {"TForm2.lblMaker", {}, {}},
        {"TForm2.lblLicence", {}, {}},
    };
    // With the first link's panel shown: that link is selected and stays white.
    const std::vector<Case> ccShown = {
        {"TForm2.pnlCC", {}, {"imgDelHS"}},
        {"TForm2.Label15", {}, {"imgDelHS"}},
        {"TForm2.Label36", {}, {"imgDelHS"}},
        {"TForm2.Label16", {}, {}},
        {"TForm2.Label17", {}, {}},
        {"TForm2", {}, {"imgBack", "imgDelHS", "lblReq", "lblReport"}},
        {"TForm2.lblReq", {"lblReq"}, {"lblReport"}},
    };
    Harness h(unlockedWithClearButton());
    ASSERT_TRUE(h.running());
    h.click("imgOptions");
    ASSERT_TRUE(h.window("TForm2").visible());
    // Does for the Options window what the main-window test does in its loop, with links included
    // in the sets compared.
    const auto check = [&](const Case& c) {
        SCOPED_TRACE(c.control);
        const ui::Point at = pointOn(h, c.control);
        setOptions(h, true);
        std::uint64_t before = programGraphicLoads();
        h.moveTo(at);
        EXPECT_EQ(litInOptions(h), minus(everything, c.darkens)) << "from all lit";
        // Only the two picture buttons cost a load, since links just change their font colour.
        // Crossing TForm2 darkens five names but loads two pictures.
        EXPECT_EQ(programGraphicLoads() - before, c.darkens.count("imgBack") + c.darkens.count("imgDelHS")) << "from all lit";

        setOptions(h, false);
        before = programGraphicLoads();
        h.moveTo(at);
        EXPECT_EQ(litInOptions(h), c.lights) << "from all dark";
        EXPECT_EQ(programGraphicLoads() - before, c.lights.count("imgBack") + c.lights.count("imgDelHS")) << "from all dark";
    };
    for (const Case& c : aboutShown)
        check(c);
    // The click selects lblCC and shows its panel, which is why the second table comes afterwards.
    // In that table lblCC is missing from what TForm2 and lblReq put out.
    h.click("TForm2.lblCC");
    ASSERT_TRUE(h.state("TForm2.pnlCC").visible);
    for (const Case& c : ccShown)
        check(c);
}

// A mouse path: after each move (or click), the buttons lit.
struct Step {
    std::string action; // "move" or "click"
    std::string control;
    // Everything that must be lit after the step, not just what the step changed. A button lit
    // earlier and not put out since has to be listed again.
    Names lit;
};
struct Path {
    const char* name;
    // Left empty for the initials window, where the test does not read it.
    std::string page;
    std::vector<Step> steps;
};

// Takes the path's steps in turn; after each, lit(h) must name exactly the step's lit controls.
void walk(Harness& h, const Path& path, Names (*lit)(Harness&))
{
    // The state carries over from step to step; nothing is reset in between. The function passed
    // as lit decides which window is read, so the same walk serves the main window and the
    // initials window.
    for (const Step& step : path.steps) {
        SCOPED_TRACE(step.action + " " + step.control);
        if (step.action == "click")
            h.click(step.control);
        else
            moveOnto(h, step.control);
        EXPECT_EQ(lit(h), step.lit);
    }
}

TEST(HoverHighlighting, EachInitialsWindowControlLightsItsLetterOrButtonAndPutsOutTheListedOnes)
{
    struct Case {
        std::string control;
        // Here the sets name what remains lit, whereas the tables above name what goes out.
        Names fromAllLit; // all 26 letters white and both buttons lit
        Names fromAllDark;
    };
    const Names buttons = {"imgDone", "imgStartOver"};
    // Built by a lambda called on the spot, so that the set can be const although it is put
    // together from two parts.
    const Names everything = [&] {
        Names all = allLetters();
        all.insert(buttons.begin(), buttons.end());
        return all;
    }();
    // Moving onto lblOne leaves only imgStartOver: the letters and imgDone go out. Panel2 is the
    // reverse for the letters, which stay white while both buttons go out. The buttons themselves
    // put out nothing, not even each other.
    const std::vector<Case> cases = {
        // A white letter stays as it is; a black one turns white and every other letter black.
        {"TForm5.Label1", everything, {"Label1"}},
        {"TForm5.Label9", everything, {"Label9"}},
        {"TForm5.Label26", everything, {"Label26"}},
        {"TForm5.Label27", buttons, {}},
        {"TForm5.Label28", buttons, {}},
        {"TForm5.lblOne", {"imgStartOver"}, {}},
        {"TForm5.lblTwo", {"imgStartOver"}, {}},
        {"TForm5.lblThree", {}, {}},
        {"TForm5.Panel1", {}, {}},
        {"TForm5", {}, {}},
        {"TForm5.Shape1", {}, {}},
        {"TForm5.Shape3", {}, {}},
        {"TForm5.Panel2", allLetters(), {}},
        {"TForm5.imgDone", everything, {"imgDone"}},
        {"TForm5.imgStartOver", everything, {"imgStartOver"}},
    };
    Harness h(storing({}));
    showInitialsWindow(h);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        const ui::Point at = pointOn(h, c.control);
        setInitials(h, true);
        std::uint64_t before = programGraphicLoads();
        h.moveTo(at);
        EXPECT_EQ(litInInitials(h), c.fromAllLit) << "from all lit";
        // The number of the two buttons that went out: for lblOne 2 - 0 - 1 = 1, for Panel2 2 - 0
        // - 0 = 2. Each count is 0 or 1, so the unsigned result cannot fall below zero. Letters
        // load no picture.
        EXPECT_EQ(programGraphicLoads() - before, 2 - c.fromAllLit.count("imgDone") - c.fromAllLit.count("imgStartOver"))
            << "from all lit";

        setInitials(h, false);
        before = programGraphicLoads();
        h.moveTo(at);
        EXPECT_EQ(litInInitials(h), c.fromAllDark) << "from all dark";
        EXPECT_EQ(programGraphicLoads() - before, c.fromAllDark.count("imgDone") + c.fromAllDark.count("imgStartOver"))
            << "from all dark";
    }
}

TEST(HoverHighlighting, OneWhiteLetterUnderThePointerAndNoneOnceItLeavesTheLetters)
{
    // In the path over All Done and Start Over both buttons end up lit, because Start Over does
    // not put out its neighbour; Shape2 then clears both. Letters behave differently: a newly lit
    // one turns the others black.
    const std::vector<Path> paths = {
        {"across the first row and onto the panel",
         "",
         {{"move", "TForm5.Label1", {"Label1"}},
          {"move", "TForm5.Label2", {"Label2"}},
          {"move", "TForm5.Label9", {"Label9"}},
          {"move", "TForm5.Panel1", {}}}},
        {"letter to letter across the rows",
         "",
         {{"move", "TForm5.Label13", {"Label13"}},
          {"move", "TForm5.Label22", {"Label22"}},
          {"move", "TForm5.Label4", {"Label4"}},
          {"move", "TForm5.Label27", {}}}},
        {"a letter clicked stays white until the pointer moves on",
         "",
         {{"move", "TForm5.Label11", {"Label11"}},
          {"click", "TForm5.Label11", {"Label11"}},
          {"move", "TForm5.lblOne", {}}}},
        {"All Done onto its strip and Start Over",
         "",
         {{"move", "TForm5.imgDone", {"imgDone"}},
          {"move", "TForm5.Panel2", {}},
          {"move", "TForm5.imgDone", {"imgDone"}},
          {"move", "TForm5.imgStartOver", {"imgDone", "imgStartOver"}},
          {"move", "TForm5.Shape2", {}}}},
        {"a letter, the underline bars and back",
         "",
         {{"move", "TForm5.Label5", {"Label5"}}, {"move", "TForm5.Shape1", {}}, {"move", "TForm5.Label5", {"Label5"}}}},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        // A new program for each path, so that a path starts with nothing lit.
        Harness h(storing({}));
        showInitialsWindow(h);
        walk(h, path, litInInitials);
    }
}

TEST(HoverHighlighting, MousePathsAcrossTheMainWindow)
{
    // The path from Options to Exit shows why a button can stay lit behind the pointer. img4_2
    // puts out only imgExit, so imgOptions stays; imgExit puts out only imgHelp, so both are lit
    // together; img4_1 puts out all three of the top bar.
    const std::vector<Path> paths = {
        {"New Game down to Game Options and on to Hall of Fame",
         "2 x 2",
         {{"move", "imgNewGame", {"imgNewGame"}},
          {"move", "imgGameOptions", {"imgGameOptions"}},
          {"move", "imgHall", {"imgHall"}}}},
        {"Help onto the top bar", "2 x 2", {{"move", "imgHelp", {"imgHelp"}}, {"move", "Panel1", {}}}},
        {"Help straight onto Exit", "2 x 2", {{"move", "imgHelp", {"imgHelp"}}, {"move", "imgExit", {"imgExit"}}}},
        {"Options across the board onto Exit",
         "2 x 2",
         {{"move", "imgOptions", {"imgOptions"}}, {"move", "img4_2", {"imgOptions"}}, {"move", "imgExit", {"imgOptions", "imgExit"}},
          {"move", "img4_1", {}}}},
        {"All Done onto its strip and up onto the bottom swatches",
         "appearance",
         {{"move", "imgDone", {"imgDone"}}, {"move", "Panel4", {"imgDone"}}, {"move", "swatch 536,453", {}}}},
        {"All Done onto the left bar", "appearance", {{"move", "imgDone", {"imgDone"}}, {"move", "Panel2", {}}}},
        {"the Pairs radio button and its picture light one picture",
         "appearance",
         {{"move", "rbPairs", {"imgPairs"}}, {"move", "imgPairs", {"imgPairs"}}, {"move", "rbPairs", {"imgPairs"}}}},
        {"the Pairs radio button onto Match 4", "appearance", {{"move", "rbPairs", {"imgPairs"}}, {"move", "imgMatch", {"imgMatch"}}}},
        {"Steps across the group box", "appearance", {{"move", "imgSteps", {"imgSteps"}}, {"move", "GroupBox3", {}}}},
        {"the game buttons stay lit over the panel's other controls",
         "appearance",
         {{"move", "imgMatch", {"imgMatch"}}, {"move", "rbAniOn", {"imgMatch"}}, {"move", "pnlChange", {}}}},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        Harness h;
        ASSERT_TRUE(h.running());
        // The 2 x 2 board shows from the start and needs no click.
        if (path.page != "2 x 2")
            showPage(h, path.page);
        walk(h, path, litMainButtons);
    }
}

// With the lock showing, lblLock is the one control of the five that has a move handler. The lock
// buttons and their number labels have none, so even from the all-lit state nothing may change
// over them.
TEST(HoverHighlighting, TheLockInstructionPutsOutExitAndTheLockButtonsChangeNothing)
{
    Harness h;
    ASSERT_TRUE(h.running());
    h.click("imgExit");
    // The notice in TForm3 may come up before the lock, and it is clicked away first so that
    // lblLock and the buttons can be reached.
    if (h.window("TForm3").visible())
        h.click("TForm3.Label4");
    ASSERT_TRUE(h.state("lblLock").visible);
    const std::vector<std::pair<std::string, Names>> cases = {
        {"lblLock", {"imgExit"}}, {"btnLock1", {}}, {"lblLock1", {}}, {"btnLock4", {}}, {"lblLock4", {}},
    };
    Names all;
    for (const MainButton& button : mainButtons)
        all.insert(button.name);
    for (const auto& [control, darkens] : cases) {
        SCOPED_TRACE(control);
        const ui::Point at = pointOn(h, control);
        setMainButtons(h, true);
        h.moveTo(at);
        EXPECT_EQ(litMainButtons(h), minus(all, darkens));
        setMainButtons(h, false);
        h.moveTo(at);
        EXPECT_EQ(litMainButtons(h), Names{});
    }
}

TEST(HoverHighlighting, MovesOverAHiddenButtonReachTheBarBeneath)
{
    Harness h({.prepare = [](SettingsStore& store, const std::filesystem::path&) {
        RegistryKey key(store, settingsKey);
        key.writeBool("HallOfFame", false);
        key.close();
    }});
    ASSERT_TRUE(h.running());
    ASSERT_FALSE(h.state("imgHall").visible);
    // Lights a button that the bar beneath the hidden one is known to put out. Without it, an
    // ignored move and a move that reached the bar would look the same.
    moveOnto(h, "imgGameOptions");
    ASSERT_EQ(litMainButtons(h), Names{"imgGameOptions"});
    // Harness::move is used because it goes by the control's bounds alone; moveOnto looks for a
    // point where the control itself is hit. The empty result tells the cases apart: a handler on
    // imgHall would also put out imgGameOptions, but it would light imgHall.
    h.move("imgHall");
    EXPECT_EQ(litMainButtons(h), Names{});
}

TEST(HoverHighlighting, OneLoadPerChangeOfStateHoweverManyMovesWithinAControl)
{
    Harness h;
    ASSERT_TRUE(h.running());
    const ui::Point centre = h.centreOf("imgNewGame");
    const ui::Control& button = h.control("imgNewGame");
    std::vector<ui::Point> inside;
    // Covers the button with a grid one pixel inside its edges. For a button of 120 by 35, dx runs
    // from -59 to 58 in steps of 3, which is 40 columns, and dy is -16, 0 or 16, so there are 120
    // points.
    for (int dx = -button.width() / 2 + 1; dx < button.width() / 2; dx += 3)
        for (int dy : {-button.height() / 2 + 1, 0, button.height() / 2 - 1})
            inside.push_back({centre.x + dx, centre.y + dy});
    // Keeps the test meaningful: with a handful of points, one load for the whole stretch would
    // prove little.
    ASSERT_GT(inside.size(), 100u);

    struct Stretch {
        const char* where;
        std::vector<ui::Point> points;
        // Pictures loaded over the whole stretch, not per move. Entering a control changes one
        // button once; the remaining moves of the stretch find the flag already right.
        int loads;
        Names lit;
    };
    std::vector<ui::Point> onTheBar;
    // 120 points down the left bar, at x = 5 and y from 200 to 438. The first one puts out
    // imgNewGame, and the rest have nothing left to do.
    for (int y = 200; y < 440; y += 2)
        onTheBar.push_back({5, y});
    const std::vector<Stretch> stretches = {
        {"over New Game", inside, 1, {"imgNewGame"}},
        {"over the left bar", onTheBar, 1, {}},
        {"over New Game again", inside, 1, {"imgNewGame"}},
    };
    for (const Stretch& stretch : stretches) {
        SCOPED_TRACE(stretch.where);
        const std::uint64_t before = programGraphicLoads();
        for (const ui::Point& at : stretch.points)
            h.moveTo(at);
        EXPECT_EQ(programGraphicLoads() - before, static_cast<std::uint64_t>(stretch.loads));
        EXPECT_EQ(litMainButtons(h), stretch.lit);
    }
}

// The two windows keep separate flags. Moves inside the Options window do not reach the main
// window's handlers, and closing it does not put out imgOptions either, so the button stays lit
// until a control that lists it is crossed.
TEST(HoverHighlighting, OptionsOpenedByAClickLeavesItsButtonLitUntilTheMouseCrossesADarkeningControl)
{
    Harness h(unlockedWithClearButton());
    ASSERT_TRUE(h.running());
    moveOnto(h, "imgOptions");
    h.click("imgOptions");
    ASSERT_TRUE(h.window("TForm2").visible());
    for (const char* control : {"TForm2", "TForm2.imgBack", "TForm2.lblReq"}) {
        moveOnto(h, control);
        EXPECT_EQ(litMainButtons(h), Names{"imgOptions"}) << control;
    }
    h.click("TForm2.imgBack");
    ASSERT_FALSE(h.window("TForm2").visible());
    EXPECT_EQ(litMainButtons(h), Names{"imgOptions"});
    // Exit puts out only Help; the board's background puts out the whole top bar.
    moveOnto(h, "imgExit");
    EXPECT_EQ(litMainButtons(h), (Names{"imgOptions", "imgExit"}));
    moveOnto(h, "pnlTwo");
    EXPECT_EQ(litMainButtons(h), Names{});
}

// Selecting a link protects it from being put out, and selecting another one ends that protection.
// The link that lost the selection does not turn black at the click; it waits for the next control
// whose handler darkens it.
TEST(HoverHighlighting, TheSelectedLinkStaysWhiteAndTheOthersGoBlackOnTheNextCrossing)
{
    struct Case {
        const char* crossing;
        Names lit;
    };
    // After lblReq was selected and then lblCC: crossing these leaves lblReq black.
    const std::vector<Case> cases = {
        {"TForm2", {"lblCC"}},
        {"TForm2.lblCC", {"lblCC"}},
        {"TForm2.lblReport", {"lblCC", "lblReport"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crossing);
        Harness h(unlockedWithClearButton());
        ASSERT_TRUE(h.running());
        h.click("imgOptions");
        moveOnto(h, "TForm2.lblReq");
        h.click("TForm2.lblReq");
        moveOnto(h, "TForm2");
        EXPECT_EQ(litInOptions(h), Names{"lblReq"}) << "the selected link stays white";
        moveOnto(h, "TForm2.lblCC");
        // Before a selection, crossing lblCC would have turned lblReq black. The same move is made
        // here while lblReq is the selected link.
        EXPECT_EQ(litInOptions(h), (Names{"lblReq", "lblCC"})) << "lblCC does not put out the selected lblReq";
        h.click("TForm2.lblCC");
        EXPECT_EQ(litInOptions(h), (Names{"lblReq", "lblCC"})) << "a click moves nothing";
        moveOnto(h, "TForm2.imgBack");
        EXPECT_EQ(litInOptions(h), (Names{"lblReq", "lblCC", "imgBack"})) << "Back to the Fun puts out no link";
        moveOnto(h, c.crossing);
        // Crossing TForm2 puts out imgBack, while crossing either link leaves it lit. Taking it
        // out of the result lets the three cases be compared by their links alone.
        EXPECT_EQ(minus(litInOptions(h), {"imgBack"}), c.lit);
    }
}

// A window, or a page of one, shown again has nothing lit that a pointer lit
// before it closed: only what the pointer is over now lights. The mouse moves
// only where each case says; clicks move nothing.
TEST(HoverHighlighting, AWindowShownAgainStartsWithNothingLitUnlessThePointerIsOverIt)
{
    struct Case {
        const char* what;
        HarnessOptions options;
        // Lights what it will, closes the window or page by a click, and shows it again.
        std::function<void(Harness&)> closeAndShowAgain;
        // Which window to read once it shows again: the Options window, the main window or the
        // initials window.
        Names (*lit)(Harness&);
        Names litAfter;
    };
    const ui::Point outsideTheInitials{5, 300}; // the left bar, beside the initials window
    const std::vector<Case> cases = {
        {"Options: Back to the Fun and a link, then Options again",
         unlockedWithClearButton(),
         [](Harness& h) {
             h.click("imgOptions");
             moveOnto(h, "TForm2.lblReport");
             moveOnto(h, "TForm2.imgDelHS");
             moveOnto(h, "TForm2.imgBack");
             // The three were crossed in turn, and none of the later ones puts out an earlier one,
             // so all are lit when the window closes. Without this check the case could pass with
             // nothing lit to begin with.
             ASSERT_EQ(litInOptions(h), (Names{"lblReport", "imgDelHS", "imgBack"}));
             h.click("TForm2.imgBack");
             ASSERT_FALSE(h.window("TForm2").visible());
             moveOnto(h, "imgOptions");
             h.click("imgOptions");
             ASSERT_TRUE(h.window("TForm2").visible());
         },
         litInOptions,
         {}},
        {"the Hall of Fame's All Done, then the page again",
         {},
         [](Harness& h) {
             showPage(h, "Hall of Fame");
             moveOnto(h, "imgPairsDone");
             ASSERT_EQ(litMainButtons(h), Names{"imgPairsDone"});
             h.click("imgPairsDone");
             ASSERT_FALSE(h.state("pnlScores").visible);
             // A move onto imgHall puts out imgGameOptions but not imgPairsDone. If the page's All
             // Done is dark at the end, showing the page again has done that, not this move.
             moveOnto(h, "imgHall");
             h.click("imgHall");
             ASSERT_TRUE(h.state("pnlScores").visible);
         },
         litMainButtons,
         {"imgHall"}},
        {"the appearance panel's All Done, then the panel again",
         {},
         [](Harness& h) {
             showPage(h, "appearance");
             moveOnto(h, "imgDone");
             ASSERT_EQ(litMainButtons(h), Names{"imgDone"});
             h.click("imgDone");
             ASSERT_FALSE(h.state("pnlChange").visible);
             // The same reasoning as for the Hall of Fame: imgGameOptions puts out its two
             // neighbours on the left bar, not imgDone.
             moveOnto(h, "imgGameOptions");
             h.click("imgGameOptions");
             ASSERT_TRUE(h.state("pnlChange").visible);
         },
         litMainButtons,
         {"imgGameOptions"}},
        {"the initials: the last letter chosen and All Done, then the next game's window, the pointer beside it",
         storing({}),
         [&](Harness& h) {
             // This case and the next one start with the weaker of two games, so that the game
             // finished later in showInitialsWindow gets into the table as well.
             finishSmallBoard(h, 3, 9);
             ASSERT_TRUE(initialsWindowShowing(h));
             moveOnto(h, "TForm5.Label11");
             h.click("TForm5.Label11");
             moveOnto(h, "TForm5.imgDone");
             ASSERT_EQ(litInInitials(h), (Names{"Label11", "imgDone"}));
             h.click("TForm5.imgDone");
             ASSERT_FALSE(h.window("TForm5").visible());
             h.click("imgPairsDone");
             // The pointer leaves the place where All Done was clicked. The next case omits this
             // move, and there imgDone is expected to be lit when the window returns.
             h.moveTo(outsideTheInitials);
             // A better game than the first: it enters the Hall of Fame too.
             showInitialsWindow(h);
         },
         litInInitials,
         {}},
        {"the initials: the pointer rests where All Done was clicked, over it again in the next game's window",
         storing({}),
         [](Harness& h) {
             finishSmallBoard(h, 3, 9);
             ASSERT_TRUE(initialsWindowShowing(h));
             moveOnto(h, "TForm5.Label11");
             h.click("TForm5.Label11");
             moveOnto(h, "TForm5.imgDone");
             h.click("TForm5.imgDone");
             ASSERT_FALSE(h.window("TForm5").visible());
             // The page's All Done, clicked without a move, deals the next game.
             h.click("imgPairsDone");
             // A better game than the first: it enters the Hall of Fame too.
             showInitialsWindow(h);
         },
         litInInitials,
         {"imgDone"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h(c.options);
        ASSERT_TRUE(h.running());
        // A failed ASSERT inside the function ends only that function; the comparison below still
        // runs and reports what was lit at that moment.
        c.closeAndShowAgain(h);
        EXPECT_EQ(c.lit(h), c.litAfter);
    }
}

// ---- The steps on their own, on a window of a test's own.

class ButtonWindow : public ui::Window {
public:
    // A window with nothing but one picture and one flag, which is what a HoverButton needs. The
    // picture covers x from 10 to 129 and y from 10 to 44, so the point 50,20 used below lies on
    // it.
    explicit ButtonWindow(ui::Application& app) : ui::Window(app, "TButtons")
    {
        setClientSize({400, 300});
        auto& picture = add(std::make_unique<ui::Picture>());
        picture.setName("btnTest");
        picture.setBounds({10, 10, 120, 35});
    }
    bool btnTestLit = false;
};

// Calls lightButton and darkenButton directly, on a backend of its own instead of the harness, so
// that bitmap numbers can be chosen that do not exist. Two identical moves show whether the second
// one tries again.
TEST(HoverHighlighting, AMissingBitmapIsShownAndLeavesTheFlagSoTheNextMoveTriesAgain)
{
    struct Case {
        const char* name;
        int normal;
        bool startsLit;
        // One text per failed load. Both moves fail for a missing bitmap, so its message is
        // expected twice.
        std::vector<std::string> messages;
        bool litAfter;
        // Bitmap number on show at the end, or 0 when the picture control holds no graphic.
        int shownAfter;
    };
    // No bitmap 197 or 198 exists; 117 and 118 are New Game's pair.
    const std::vector<Case> cases = {
        {"missing hover picture", 197, false, {"The program has no picture BITMAP 198", "The program has no picture BITMAP 198"}, false, 0},
        {"missing normal picture", 197, true, {"The program has no picture BITMAP 197", "The program has no picture BITMAP 197"}, true, 0},
        {"present hover picture", 117, false, {}, true, 118},
        {"present normal picture", 117, true, {}, false, 117},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualClock clock;
        HeadlessBackend backend(clock);
        ui::Application app(backend, clock);
        app.setTitle("Hover Test");
        auto& window = app.createWindow<ButtonWindow>();
        window.btnTestLit = c.startsLit;
        const HoverButton<ButtonWindow> button{"btnTest", c.normal, &ButtonWindow::btnTestLit};
        // The handler refers to locals of this round of the loop. They have to outlive the running
        // application, which is why the backend is stopped at the end of the round.
        window.get<ui::Picture>("btnTest").onMouseMove = [&](ui::Control&, ui::MouseButton, ui::Point) {
            if (c.startsLit)
                darkenButton(window, button);
            else
                lightButton(window, button);
        };
        backend.start([&] { app.run(); });
        const auto dismiss = [&] {
            ui::Window* box = app.activeWindow();
            ASSERT_NE(box, nullptr);
            ASSERT_EQ(box->className(), ui::MessageBoxWindow::windowClass);
            ui::Control& ok = box->get<ui::Control>("btnOK");
            // Two pixels in from the top left corner of the OK button, in screen coordinates.
            const ui::Point at{box->screenBounds().left + ok.windowOrigin().x + 2, box->screenBounds().top + ok.windowOrigin().y + 2};
            backend.post({.kind = ui::InputEvent::Kind::MouseDown, .at = at});
            backend.post({.kind = ui::InputEvent::Kind::MouseUp, .at = at});
        };
        const std::uint64_t before = programGraphicLoads();
        // The box from a failed load is closed before the next move is posted, so that the move
        // goes to the window with the picture and not to the box on top of it.
        for (int move = 0; move < 2; ++move) {
            backend.post({.kind = ui::InputEvent::Kind::MouseMove, .at = {50, 20}});
            if (!c.messages.empty())
                dismiss();
        }
        std::vector<std::string> messages;
        for (const auto& box : backend.messageBoxes())
            messages.push_back(box.text);
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(window.btnTestLit, c.litAfter);
        const auto& graphic = window.get<ui::Picture>("btnTest").graphic();
        EXPECT_EQ(graphic ? graphic->id : 0, c.shownAfter);
        // A failed load is tried again on the next move; a done one is not repeated.
        EXPECT_EQ(programGraphicLoads() - before, c.messages.empty() ? 1u : 2u);
        // Ends the application's run before app, window and the handler's captured variables are
        // destroyed.
        backend.stop();
    }
}

// ---- The pictures

TEST(HoverHighlighting, EachHoverTwinChangesOnlyTheColourOfTheWordsOrOfTheFrame)
{
    struct Pair {
        int normal;
        int width;
        int height;
        bool frame; // Back to the Fun and Delete High Scores light their frame
    };
    // One row per bitmap pair, with the odd numbers from 101 to 125, rather than one per button:
    // the four Done buttons in the main window share pair 103.
    const std::vector<Pair> pairs = {
        {101, 155, 40, true},  {103, 200, 70, false}, {105, 200, 40, true},  {107, 80, 40, false}, {109, 120, 35, false},
        {111, 120, 35, false}, {113, 80, 40, false},  {115, 70, 25, false}, {117, 120, 35, false}, {119, 80, 40, false},
        {121, 70, 25, false},  {123, 70, 27, false},  {125, 240, 70, false},
    };
    // Takes one colour share out of a packed pixel: shift 16 is red, 8 is green and 0 is blue.
    const auto channel = [](std::uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE("bitmaps " + std::to_string(pair.normal) + " and " + std::to_string(pair.normal + 1));
        const GraphicPtr normal = loadProgramGraphic("BITMAP", pair.normal);
        const GraphicPtr hover = loadProgramGraphic("BITMAP", pair.normal + 1);
        // The sizes are asserted, not just expected, because the loop below reads both pixel
        // arrays with the same width and height.
        ASSERT_EQ(normal->width, pair.width);
        ASSERT_EQ(normal->height, pair.height);
        ASSERT_EQ(hover->width, pair.width);
        ASSERT_EQ(hover->height, pair.height);
        const auto& a = normal->frames.at(0).pixels;
        const auto& b = hover->frames.at(0).pixels;
        int changed = 0;
        int outsideTheFrame = 0;
        // Counts changed pixels that do not fit a step from white to cyan. From FFFFFFFF to
        // FF00FFFF red falls from 255 to 0 while green and blue stay, so that pixel is accepted.
        int notWordColour = 0;
        for (int y = 0; y < pair.height; ++y)
            for (int x = 0; x < pair.width; ++x) {
                // Pixels lie row by row: in a picture 155 wide, x = 3 and y = 2 give index 2 * 155
                // + 3 = 313.
                const auto i = static_cast<std::size_t>(y * pair.width + x);
                if (a[i] == b[i])
                    continue;
                ++changed;
                // The frame is the rim along the edges: a few pixels deep, wider at the round corners.
                const int edge = std::min({x, y, pair.width - 1 - x, pair.height - 1 - y});
                // Steps across plus steps down to the nearest corner. In the 155 by 40 picture the
                // pixel 5,5 has edge 5 but corner 10, so it still counts as frame. The pixel 77,20
                // has edge 19 and corner 96, so a change there is outside the frame.
                const int corner = std::min(x, pair.width - 1 - x) + std::min(y, pair.height - 1 - y);
                if (edge > 3 && corner > 20)
                    ++outsideTheFrame;
                // Words from white to cyan: only the red share falls; green and blue stay.
                if (channel(b[i], 16) >= channel(a[i], 16) || channel(a[i], 8) != channel(b[i], 8) || channel(a[i], 0) != channel(b[i], 0))
                    ++notWordColour;
            }
        // Guards against a twin that is the same picture, for which both counters below would be
        // zero.
        EXPECT_GT(changed, 20);
        // Both counters are filled for each pair, but only one is judged: frame pairs may change
        // colour freely within the rim, and word pairs may change anywhere as long as the colour
        // step fits.
        if (pair.frame)
            EXPECT_EQ(outsideTheFrame, 0);
        else
            EXPECT_EQ(notWordColour, 0);
    }
}

} // namespace
} // namespace tg::test
