// The Options window: its layout, the information panels, its switches and
// buttons, and the main window's command that opens it.
#include "app/main_window.h"
#include "settings/build_info.h"
#include "platform/resources.h"
#include "settings/options_window.h"
#include "tests/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace tg::test {
namespace {

constexpr ui::Color optionsColor = ui::Color::rgb(0, 173, 183);

// The hook gets its own copy of the map, as it runs after this function has returned. It replaces
// single values and leaves the rest of the installation's settings in force, such as the parental
// lock being on.
HarnessOptions storing(std::map<std::string, int> values)
{
    return {.prepare = [values](SettingsStore& store, const std::filesystem::path&) {
        RegistryKey key(store, settingsKey);
        for (const auto& [name, value] : values)
            key.writeInteger(name, value);
        key.close();
    }};
}

// Lists the tags of the cards from 1 to cells, each followed by a space, so two deals can be
// compared as plain text. Tags of 3, 7, 7 and 3 give "3 7 7 3 ". The number must be that of an
// existing board, as it is part of the control names, for example img36_1.
std::string cardsOnTheBoard(Harness& h, int cells)
{
    const std::string prefix = "img" + std::to_string(cells) + "_";
    std::string faces;
    for (int k = 1; k <= cells; ++k)
        faces += std::to_string(h.state(prefix + std::to_string(k)).tag) + " ";
    return faces;
}

// Presses and releases the command, then passes the parental lock if it came up. The lock appears
// only with Lock on, so the same helper serves both settings. The closing ASSERT leaves just this
// function; the caller carries on after a failure.
void openOptions(Harness& h, ui::MouseButton button = ui::MouseButton::Left)
{
    h.press("imgOptions", button);
    h.release("imgOptions", button);
    // The installation's lock stands in front of the window.
    if (h.state("lblLock").visible)
        h.passParentalLock();
    ASSERT_TRUE(h.window("TForm2").visible());
}

TEST(OptionsWindow, CoversTheCanvasInTheGamesColoursAndWaitsHidden)
{
    Harness h;
    ASSERT_TRUE(h.running());
    // A cast to a reference throws std::bad_cast when the window is of another type, so no null
    // check is needed.
    TForm2& options = dynamic_cast<TForm2&>(h.window("TForm2"));
    EXPECT_FALSE(options.visible());
    EXPECT_EQ(options.caption(), "Options");
    EXPECT_TRUE(options.borderNone());
    EXPECT_TRUE(options.stayOnTop());
    EXPECT_EQ(options.position(), ui::WindowPosition::Maximized);
    // The client size and the place on the screen are checked apart: the client area is 585 high,
    // yet the window has to take up the full 800 x 600 of the canvas.
    EXPECT_EQ(options.clientSize(), (ui::Size{800, 585}));
    EXPECT_EQ(options.screenBounds(), (ui::Rect{0, 0, 800, 600}));
    EXPECT_EQ(options.color(), optionsColor);
    EXPECT_EQ(options.font(), (ui::Font{.family = "MS Sans Serif", .height = -11}));
    EXPECT_EQ(options.imgBackLit, false);
    EXPECT_EQ(options.imgDelHSLit, false);
}

// Holds the window's layout as a table and compares each control with its row. Positions are
// relative to the parent, which is why the On radios of four different group boxes all stand at 8,
// 16.
TEST(OptionsWindow, EveryControlHasItsPlaceTextAndFirstState)
{
    Harness h;
    struct Expected {
        const char* name;
        const char* parent;
        ui::Rect bounds; // width and height 0: sized to the caption
        std::string caption;
        bool visible;
        // Empty for controls that are not radio buttons. The comparison is between optionals, so
        // an empty entry also demands that the control reports no checked state at all.
        std::optional<bool> checked;
    };
    // pnlBase frames its panels with one pixel on each side: 1 + 338 + 1 = 340 across and 1 + 256
    // + 1 = 258 down for the About panel. pnlCC is 328 high and does not fit in that, so the frame
    // has to grow when it is shown.
    const Expected controls[] = {
        {"Label1", "TForm2", {72, 72, 0, 0}, "Sound", true, {}},
        {"gbSound", "TForm2", {120, 40, 65, 65}, "", true, {}},
        {"rbSoundOn", "gbSound", {8, 16, 41, 17}, "On", true, true},
        {"rbSoundOff", "gbSound", {8, 40, 41, 17}, "Off", true, false},
        {"Label2", "TForm2", {56, 152, 0, 0}, "Keyboard", true, {}},
        {"GroupBox1", "TForm2", {120, 128, 65, 65}, "", true, {}},
        {"rbKeyBoardOn", "GroupBox1", {8, 16, 41, 17}, "On", true, false},
        {"rbKeyBoardOff", "GroupBox1", {8, 40, 41, 17}, "Off", true, true},
        {"lblWarningKeyboard", "TForm2", {200, 136, 137, 57},
         "Turning the keyboard ON will allow access to the rest of your computer using the keyboard.", false, {}},
        {"Label4", "TForm2", {40, 240, 0, 0}, "Parental Lock", true, {}},
        {"GroupBox2", "TForm2", {120, 216, 65, 65}, "", true, {}},
        {"rbLockOn", "GroupBox2", {8, 16, 41, 17}, "On", true, true},
        {"rbLockOff", "GroupBox2", {8, 40, 41, 17}, "Off", true, false},
        {"Label35", "TForm2", {40, 328, 0, 0}, "Hall of Fame", true, {}},
        {"GroupBox3", "TForm2", {120, 304, 65, 65}, "", true, {}},
        {"rbHSOn", "GroupBox3", {8, 16, 41, 17}, "On", true, true},
        {"rbHSOff", "GroupBox3", {8, 40, 41, 17}, "Off", true, false},
        {"imgDelHS", "TForm2", {200, 320, 200, 40}, "", false, {}},
        {"lblCC", "TForm2", {40, 400, 0, 0}, "Tilegrove", true, {}},
        {"lblReq", "TForm2", {40, 424, 0, 0}, "Minimum Requirements", true, {}},
        {"lblReport", "TForm2", {40, 448, 0, 0}, "Feedback and Reporting Errors", true, {}},
        {"pnlBase", "TForm2", {421, 48, 340, 258}, "", true, {}},
        {"imgBack", "TForm2", {606, 416, 155, 40}, "", true, {}},
        {"pnlAbout", "pnlBase", {1, 1, 338, 256}, "", true, {}},
        {"pnlCC", "pnlBase", {1, 1, 338, 328}, "", false, {}},
        {"pnlReq", "pnlBase", {1, 1, 338, 168}, "", false, {}},
        {"pnlReport", "pnlBase", {1, 1, 338, 160}, "", false, {}},
    };
    for (const Expected& e : controls) {
        SCOPED_TRACE(e.name);
        ui::Control& control = h.control(std::string("TForm2.") + e.name);
        ASSERT_NE(control.parent(), nullptr);
        // The window is recognised by its address and any other parent by its name.
        const std::string parent = control.parent() == &h.window("TForm2") ? "TForm2" : control.parent()->name();
        EXPECT_EQ(parent, e.parent);
        EXPECT_EQ(control.left(), e.bounds.left);
        EXPECT_EQ(control.top(), e.bounds.top);
        if (e.bounds.width != 0) {
            EXPECT_EQ(control.width(), e.bounds.width);
            EXPECT_EQ(control.height(), e.bounds.height);
        }
        EXPECT_EQ(control.caption(), e.caption);
        EXPECT_EQ(control.visible(), e.visible);
        const ControlState state = h.state(std::string("TForm2.") + e.name);
        EXPECT_EQ(state.checked, e.checked);
        // Applies to the radio buttons alone; for other controls the cast gives null and the check
        // is passed over.
        if (auto* radio = dynamic_cast<ui::RadioButton*>(&control)) {
            EXPECT_TRUE(radio->captionLeft());
        }
    }
    EXPECT_EQ(h.state("TForm2.imgDelHS").pictureId, 105);
    EXPECT_EQ(h.state("TForm2.imgBack").pictureId, 101);
    EXPECT_EQ(h.state("TForm2.pnlBase").color, ui::colors::black);
    // Wrapping without automatic sizing keeps the long warning inside its fixed 137 x 57 box.
    // Sizing itself to the text would undo the bounds checked above.
    EXPECT_TRUE(h.get<ui::Label>("TForm2.lblWarningKeyboard").wordWrap());
    EXPECT_FALSE(h.get<ui::Label>("TForm2.lblWarningKeyboard").autoSize());
    for (const char* link : {"lblCC", "lblReq", "lblReport"}) {
        const ui::Font font = h.control(std::string("TForm2.") + link).font();
        EXPECT_EQ(font, (ui::Font{.family = "MS Sans Serif", .height = -11, .bold = true, .color = ui::colors::black})) << link;
    }
    for (const char* panel : {"pnlAbout", "pnlCC", "pnlReq", "pnlReport"})
        EXPECT_EQ(h.state(std::string("TForm2.") + panel).color, optionsColor) << panel;
}

// Checks wording, fonts and fit of the three panels behind the links. The rows stand in the order
// of the panel's children from top to bottom, because the check for overlap carries the lower edge
// of one text to the next.
TEST(OptionsWindow, TheInformationPanelsSayWhatTheyMustInTheirFonts)
{
    Harness h;
    const ui::Font heading{.family = "Arial", .height = -16, .bold = true};
    const ui::Font body{.family = "Arial", .height = -13};
    struct Text {
        const char* name;
        int top;
        std::string caption;
    };
    const std::pair<const char*, std::vector<Text>> panels[] = {
        {"pnlCC",
         {{"Label15", 8, "Tilegrove"},
          {"Label36", 48,
           "Themed pictures, alphabets, numbers, and symbols fill tiled squares in three amazing memory games. Each "
           "success is rewarded with an animated message and triumphant music. Completed boards earn entertaining endings."},
          {"Label16", 152, "PAIRS is a game of matching two cards to remove the sets and finish the board."},
          {"Label17", 208, "MATCH4 is a game of matching sets of four cards to remove the sets and finish the board."},
          {"Label18", 264,
           "STEPS is the challenge of removing sets of cards by uncovering one card at a time with the cards hiding behind you."}}},
        {"pnlReq",
         {{"Label19", 8, "Minimum Requirements"},
          // What was measured: docs/performance.md, bench/footprint_bench.sh and bench/my_pictures_bench.
          // "Linux with an X11 or Wayland desktop" or "Windows 10 or 11, 64-bit", as the build is for.
          {"Label20", 48, build::systemRequirement},
          {"Label21", 72, "42 MB RAM, 107 MB while reading My pictures"},
          {"Label22", 96, "30 MB Hard Drive space"},
          {"Label23", 120, "Display and video card capable of 800x600-screen resolution and 24-bit color."}}},
        {"pnlReport",
         {{"Label24", 8, "Feedback and Reporting Errors "},
          {"Label25", 48, "Suggestions and improvements can be reported to our Customer Service Department:"},
          {"lblServiceAddress", 80, build::customerServiceAddress},
          {"Label26", 112, "Bugs and glitches can be reported to our Technical Help Desk:"},
          {"lblHelpAddress", 144, build::technicalHelpAddress}}},
    };
    for (const auto& [panelName, texts] : panels) {
        SCOPED_TRACE(panelName);
        auto& panel = h.get<ui::Panel>(std::string("TForm2.") + panelName);
        // The table must list every child of the panel, so a label added to the window needs a row
        // here. It is an ASSERT because the loop below relies on the two matching.
        ASSERT_EQ(panel.children().size(), texts.size());
        // Lower edge of the text above, 0 before the first. In pnlReq the heading at 8 must end by
        // 48, the next text by 72 and so on, and the last edge must not pass the panel's height of
        // 168.
        int bottomAbove = 0;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const Text& text = texts[i];
            SCOPED_TRACE(text.name);
            auto& label = h.get<ui::Label>(std::string("TForm2.") + text.name);
            EXPECT_EQ(label.parent(), &panel);
            EXPECT_EQ(label.caption(), text.caption);
            EXPECT_EQ(label.left(), 8);
            EXPECT_EQ(label.top(), text.top);
            // The first text of a panel is its heading. The others are body texts that wrap at 321
            // pixels, so with the left edge at 8 they end at 329, inside the 338 of the panel.
            if (i == 0) {
                EXPECT_EQ(label.font(), heading);
            } else {
                EXPECT_EQ(label.font(), body);
                EXPECT_TRUE(label.wordWrap());
                EXPECT_EQ(label.width(), 321);
            }
            // Measured as drawn: every text stays clear of the next and inside its panel.
            EXPECT_GE(label.top(), bottomAbove);
            EXPECT_LE(label.left() + label.width(), panel.width());
            bottomAbove = label.top() + label.height();
        }
        EXPECT_LE(bottomAbove, panel.height());
    }
    // The addresses are the packager's, on the reserved example domain unless the build chose others.
    for (const char* address : {build::customerServiceAddress, build::technicalHelpAddress})
        EXPECT_NE(std::string(address).find('@'), std::string::npos) << address;
}

// Checks the panel each opening starts with. The version and maker are literal texts here, so a
// change of either in the window has to be made in this table too.
TEST(OptionsWindow, TheAboutPanelShowsTheVersionOfTheBuildTheLogoTheMakerAndTheLicence)
{
    Harness h;
    struct Expected {
        const char* name;
        ui::Rect bounds;
        std::string caption;
    };
    const Expected about[] = {
        {"lblAbout", {0, 0, 338, 22}, "About"},
        {"lblVersion", {0, 32, 338, 16}, "Tilegrove v. 1.1"},
        {"Image1", {108, 68, 120, 47}, ""},
        {"lblMaker", {0, 128, 338, 16}, "Vantorel"},
        // A school can tell at a glance that it may install the game on every machine.
        {"lblLicence", {8, 160, 321, 32}, "Free software under the GNU GPL, version 3 or later."},
    };
    for (const Expected& e : about) {
        SCOPED_TRACE(e.name);
        ui::Control& control = h.control(std::string("TForm2.") + e.name);
        EXPECT_EQ(control.parent()->name(), "pnlAbout");
        EXPECT_EQ(control.bounds(), e.bounds);
        EXPECT_EQ(control.caption(), e.caption);
    }
    EXPECT_EQ(h.get<ui::Label>("TForm2.lblAbout").color(), ui::colors::black);
    EXPECT_EQ(h.control("TForm2.lblAbout").font(),
              (ui::Font{.family = "MS Sans Serif", .height = -16, .bold = true, .color = ui::colors::white}));
    EXPECT_TRUE(h.control("TForm2.lblMaker").font().underline);
    // The labels span the panel, or nearly so, which means their alignment and not their position
    // puts the text in the middle.
    for (const char* centred : {"lblAbout", "lblVersion", "lblMaker", "lblLicence"})
        EXPECT_EQ(h.get<ui::Label>(std::string("TForm2.") + centred).alignment(), ui::Alignment::Center) << centred;
    EXPECT_EQ(h.control("TForm2.lblLicence").font(), (ui::Font{.family = "Arial", .height = -13}));
    EXPECT_TRUE(h.get<ui::Label>("TForm2.lblLicence").wordWrap());
    EXPECT_EQ(h.state("TForm2.Image1").pictureId, 201);
}

// Runs once per mouse button with the parental lock off, so the window opens straight from the
// press and release. The card turned over beforehand gives the reset something to undo.
TEST(OptionsWindow, TheOptionsCommandResetsTheGameAndOpensTheWindowAtOnceOnAnyButton)
{
    for (ui::MouseButton button : {ui::MouseButton::Left, ui::MouseButton::Right}) {
        Harness h(storing({{"Lock", 0}}));
        h.click("img4_1");
        ASSERT_EQ(h.form().pickCount, 1);
        // The turned card may have made a sound of its own, so the count is taken after it and
        // compared again once the window is open.
        const std::size_t sounds = h.soundsPlayed().size();
        openOptions(h, button);
        EXPECT_EQ(h.app().activeWindow(), &h.window("TForm2"));
        EXPECT_TRUE(h.window("TForm2").isModal());
        EXPECT_EQ(h.form().pickCount, 0);
        // The cards stay hidden while the window is open. The new deal comes when it closes, as
        // the tests of the Back button and the close request show.
        for (int k = 1; k <= 4; ++k)
            EXPECT_FALSE(h.state("img4_" + std::to_string(k)).visible);
        EXPECT_EQ(h.soundsPlayed().size(), sounds) << "the Options command is silent";
    }
}

// One program serves all three rounds, so each opening has to undo what the round before left: the
// chosen link, its panel and the changed height of the frame.
TEST(OptionsWindow, EveryOpeningShowsAboutWithThreeBlackLinksAndALinksPanelStaysWhenClickedAgain)
{
    Harness h;
    TForm2& options = dynamic_cast<TForm2&>(h.window("TForm2"));
    struct Step {
        const char* link;
        const char* panel;
        int height;
    };
    const Step steps[] = {{"lblCC", "pnlCC", 328}, {"lblReq", "pnlReq", 168}, {"lblReport", "pnlReport", 160}};
    const char* infoPanels[] = {"pnlAbout", "pnlCC", "pnlReq", "pnlReport"};
    // Joins the names of the visible panels. Comparing the result with one name shows that this
    // panel is up and the other three are not.
    const auto shown = [&] {
        std::string result;
        for (const char* panel : infoPanels)
            if (h.state(std::string("TForm2.") + panel).visible)
                result += std::string(result.empty() ? "" : " ") + panel;
        return result;
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.link);
        openOptions(h);
        EXPECT_EQ(shown(), "pnlAbout");
        EXPECT_EQ(h.control("TForm2.pnlBase").height(), 258);
        EXPECT_EQ(options.linkSelected, (std::array<bool, 3>{}));
        EXPECT_EQ(options.linkLit, (std::array<bool, 3>{}));
        for (const char* link : {"lblCC", "lblReq", "lblReport"})
            EXPECT_EQ(h.state(std::string("TForm2.") + link).fontColor, ui::colors::black) << link;

        // A press with another button is no click.
        h.click(std::string("TForm2.") + step.link, ui::MouseButton::Right);
        EXPECT_EQ(shown(), "pnlAbout");
        // The second click on the same link must change nothing; a link that toggled its panel
        // would fail in the second pass.
        for (int again = 0; again < 2; ++again) {
            h.click(std::string("TForm2.") + step.link);
            EXPECT_EQ(shown(), step.panel);
            // The frame follows the panel with one pixel above and one below: 328 gives 330, 168
            // gives 170 and 160 gives 162.
            EXPECT_EQ(h.control("TForm2.pnlBase").height(), step.height + 2);
            // linkSelected runs parallel to TForm2::links, so exactly the entry of the clicked
            // link must be set and those of the earlier ones cleared.
            for (std::size_t i = 0; i < 3; ++i)
                EXPECT_EQ(options.linkSelected[i], std::string(TForm2::links[i]) == step.link) << i;
        }
        // Links and panels are what the next opening must put back.
        options.linkLit = {true, true, true};
        for (const char* link : {"lblCC", "lblReq", "lblReport"}) {
            // Changes the colour in a copy of the link's current font, which leaves family, size
            // and weight as they are.
            ui::Font white = h.control(std::string("TForm2.") + link).font();
            white.color = ui::colors::white;
            h.control(std::string("TForm2.") + link).setFont(white);
        }
        h.click("TForm2.imgBack");
        ASSERT_FALSE(h.window("TForm2").visible());
    }
}

// All checks stand between press and release, so a pair that waited for the full click would fail.
// Off comes first because the pair starts at On, and each round ends at On again, ready for the
// next button. The main window's Hall of Fame button has to follow at once, while the Options
// window is still open.
TEST(OptionsWindow, TheHallOfFamePairActsOnTheButtonGoingDownWithAnyButton)
{
    Harness h;
    openOptions(h);
    for (ui::MouseButton button : {ui::MouseButton::Left, ui::MouseButton::Right, ui::MouseButton::Middle}) {
        h.press("TForm2.rbHSOff", button);
        EXPECT_TRUE(*h.state("TForm2.rbHSOff").checked);
        EXPECT_FALSE(*h.state("TForm2.rbHSOn").checked);
        EXPECT_FALSE(h.state("imgHall").visible);
        h.release("TForm2.rbHSOff", button);
        h.press("TForm2.rbHSOn", button);
        EXPECT_TRUE(*h.state("TForm2.rbHSOn").checked);
        EXPECT_FALSE(*h.state("TForm2.rbHSOff").checked);
        EXPECT_TRUE(h.state("imgHall").visible);
        h.release("TForm2.rbHSOn", button);
    }
}

TEST(OptionsWindow, TheKeyboardPairLocksAndUnlocksTheSystemKeysAndTheWarningFollows)
{
    Harness h;
    // The installation's settings have the keyboard off, so the start has already sent one lock.
    // The lists below grow from there, each click adding a single request: false for On, then true
    // for Off.
    ASSERT_EQ(h.systemKeys().requests, std::vector<bool>{true});
    openOptions(h);
    h.click("TForm2.rbKeyBoardOn");
    EXPECT_EQ(h.systemKeys().requests, (std::vector<bool>{true, false}));
    EXPECT_TRUE(h.state("TForm2.lblWarningKeyboard").visible);
    EXPECT_FALSE(*h.state("TForm2.rbKeyBoardOff").checked);
    h.click("TForm2.rbKeyBoardOff");
    EXPECT_EQ(h.systemKeys().requests, (std::vector<bool>{true, false, true}));
    EXPECT_FALSE(h.state("TForm2.lblWarningKeyboard").visible);
    EXPECT_FALSE(*h.state("TForm2.rbKeyBoardOn").checked);
}

TEST(OptionsWindow, TheSoundAndLockPairsOnlyHoldTheirChoice)
{
    Harness h;
    openOptions(h);
    // A copy of the list, so the comparison after the clicks is with the state before them.
    const auto keysBefore = h.systemKeys().requests;
    h.click("TForm2.rbSoundOff");
    h.click("TForm2.rbLockOff");
    EXPECT_FALSE(*h.state("TForm2.rbSoundOn").checked);
    EXPECT_FALSE(*h.state("TForm2.rbLockOn").checked);
    EXPECT_TRUE(h.soundsPlayed().empty());
    EXPECT_EQ(h.systemKeys().requests, keysBefore);
    // The sound switch is read at the next cue.
    h.click("TForm2.imgBack");
    // With the choice now off, neither the Back button, which otherwise plays a pick sound, nor
    // the new game may have added a sound.
    h.click("imgNewGame");
    EXPECT_TRUE(h.soundsPlayed().empty());
}

// DelHS is stored as 1 because the button is hidden under the installation's settings. The press
// alone, here with the right mouse button, must hide it, play one pick sound or none, and leave
// the window open.
TEST(OptionsWindow, TheClearButtonPicksAndHidesItselfAndIsSilentWithSoundOff)
{
    for (const bool sound : {true, false}) {
        SCOPED_TRACE(sound ? "sound on" : "sound off");
        Harness h(storing({{"DelHS", 1}, {"Sound", sound ? 1 : 0}}));
        openOptions(h);
        ASSERT_TRUE(h.state("TForm2.imgDelHS").visible);
        h.press("TForm2.imgDelHS", ui::MouseButton::Right);
        EXPECT_FALSE(h.state("TForm2.imgDelHS").visible);
        EXPECT_EQ(h.state("TForm2.imgDelHS").pictureId, 105);
        ASSERT_EQ(h.soundsPlayed().size(), sound ? 1u : 0u);
        if (sound) {
            EXPECT_TRUE(h.soundsPlayed()[0].starts_with("PICK")) << h.soundsPlayed()[0];
        }
        EXPECT_TRUE(h.window("TForm2").visible());
    }
}

// Puts the button into its highlighted state by hand, with picture 106 and the flag, without
// moving the pointer. The press must reset both before the button is hidden, or it would come back
// highlighted the next time it is shown.
TEST(OptionsWindow, TheClearButtonHidesWithItsNormalPictureWhenItWasHighlighted)
{
    Harness h(storing({{"DelHS", 1}}));
    openOptions(h);
    TForm2& options = dynamic_cast<TForm2&>(h.window("TForm2"));
    h.get<ui::Picture>("TForm2.imgDelHS").setGraphic(loadProgramGraphic("BITMAP", 106));
    options.imgDelHSLit = true;
    h.press("TForm2.imgDelHS");
    EXPECT_FALSE(h.state("TForm2.imgDelHS").visible);
    EXPECT_EQ(h.state("TForm2.imgDelHS").pictureId, 105);
    EXPECT_FALSE(options.imgDelHSLit);
}

// The faces of the 6 x 6 board after the given actions, from the same seed.
std::string boardAfter(const std::function<void(Harness&)>& actions)
{
    // The lock's numbers would take draws of the generator between the deals compared.
    Harness h(storing({{"4", 0}, {"36", 1}, {"Lock", 0}}));
    // Each call starts a fresh program, so the resulting text depends on the actions alone. As
    // every deal moves the generator on, the final board also tells how many deals the actions
    // caused.
    actions(h);
    return cardsOnTheBoard(h, 36);
}

// Counts deals by comparing boards. Back deals once as it closes the window and the Options
// command deals again when the window has gone, so the result must equal two deals made directly
// and differ from one.
TEST(OptionsWindow, BackToTheFunPicksDealsClosesAndTheCommandDealsOnceMore)
{
    const std::string viaOptions = boardAfter([](Harness& h) {
        // Opens the appearance panel first, so that its absence after Back means something. The
        // two reference runs begin with the same click to keep the sequences alike.
        h.click("imgGameOptions");
        openOptions(h);
        const std::size_t before = h.soundsPlayed().size();
        h.press("TForm2.imgBack", ui::MouseButton::Right);
        // Exactly one new sound is allowed. ASSERT can be used here because the lambda returns
        // nothing; on failure it leaves the lambda and not the test.
        ASSERT_EQ(h.soundsPlayed().size(), before + 1);
        EXPECT_TRUE(h.soundsPlayed().back().starts_with("PICK"));
        EXPECT_FALSE(h.window("TForm2").visible());
        EXPECT_EQ(h.app().activeWindow(), &h.window("TForm1"));
        // A fresh board: every card face down, nothing counted, the appearance panel gone.
        EXPECT_TRUE(h.state("pnlSix").visible);
        EXPECT_FALSE(h.state("pnlChange").visible);
        for (int k = 1; k <= 36; ++k) {
            const ControlState card = h.state("img36_" + std::to_string(k));
            EXPECT_TRUE(card.visible);
            EXPECT_EQ(card.pictureSource, "Bin/BG.zip");
        }
        EXPECT_EQ(h.form().pickCount, 0);
        EXPECT_EQ(h.state("lblTries").caption, "0");
    });
    const std::string pickAndTwoDeals = boardAfter([](Harness& h) {
        h.click("imgGameOptions");
        // Played before the deals, as Back does, so that any draw the sound takes from the
        // generator falls in the same place.
        h.form().playPickSound();
        h.form().newGame();
        h.form().newGame();
    });
    const std::string pickAndOneDeal = boardAfter([](Harness& h) {
        h.click("imgGameOptions");
        h.form().playPickSound();
        h.form().newGame();
    });
    EXPECT_EQ(viaOptions, pickAndTwoDeals);
    // Shows that a second deal really changes the board. Without this, the equality above could
    // also hold if the deals came out alike.
    EXPECT_NE(viaOptions, pickAndOneDeal);
}

// A close request goes past the Back button: no sound, and no deal from the window itself. The one
// deal left is the command's own after the window has closed, so the board equals that of a single
// newGame(). The program keeps running, as the request concerns the Options window alone.
TEST(OptionsWindow, ACloseRequestWithTheKeyboardOnClosesItSilentlyAndTheCommandDealsOnce)
{
    const std::string closed = boardAfter([](Harness& h) {
        openOptions(h);
        h.click("TForm2.rbKeyBoardOn");
        h.sendMessage(ui::MessageKind::Close);
        EXPECT_FALSE(h.window("TForm2").visible());
        EXPECT_TRUE(h.running());
        EXPECT_TRUE(h.soundsPlayed().empty());
    });
    const std::string oneDeal = boardAfter([](Harness& h) { h.form().newGame(); });
    EXPECT_EQ(closed, oneDeal);
}

// The session ends with the window still open and Back never pressed. The choice must be saved all
// the same, since the save reads the controls as they stand.
TEST(OptionsWindow, TheSessionEndingWhileItShowsEndsTheProgramWithTheChoicesSaved)
{
    Harness h;
    openOptions(h);
    h.click("TForm2.rbSoundOff");
    h.quit();
    EXPECT_FALSE(h.running());
    EXPECT_EQ(h.exitCode(), 0);
    // The text after the check is evaluated only when it fails, and then the list has a first
    // entry to show.
    EXPECT_TRUE(h.messageBoxes().empty()) << h.messageBoxes().front().text;
    RegistryKey key(h.store(), settingsKey);
    EXPECT_EQ(key.readInteger("Sound"), 0);
    key.close();
}

} // namespace
} // namespace tg::test
