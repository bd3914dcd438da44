// The settings store behind both windows: the Options window's values loaded
// at its construction, every choice saved when the main window closes and back
// after a restart, checked through the store and through tgstore; and the
// faults a store can meet: values no backing has, values missing or mistyped,
// a save that cannot be written, a program killed while it saves.
#include "app/main_window.h"
#include "app/program.h"
#include "tests/harness.h"
#include "tests/portable.h"
#include "tests/store_faults.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>

namespace tg::test {
namespace {

using Values = std::map<std::string, int>;

// Every value a save writes, in the order it writes them.
const std::vector<std::string> savedNames{"Sound", "Keyboard", "Lock", "HallOfFame", "Set",   "Back",   "Color", "4",
                                          "12",    "16",       "36",   "Pairs",      "Match4", "Steps", "Ani",   "DelHS"};

// Builds harness options whose prepare hook writes the given integers into the settings key before
// the program starts. The map is captured by copy because the hook runs after this function has
// returned. The cases name just the values that matter to them and rely on the installation's
// settings for the rest.
HarnessOptions storing(Values values)
{
    return {.prepare = [values](SettingsStore& store, const std::filesystem::path&) {
        RegistryKey key(store, settingsKey);
        for (const auto& [name, value] : values)
            key.writeInteger(name, value);
        key.close();
    }};
}

// Reads in binary mode so that no line ending is translated and two snapshots can be compared byte
// for byte. A file that cannot be opened gives an empty string.
std::string fileBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Joins the names of the checked radios with spaces, in the order asked. Comparing the result with
// a single name proves two things at once: that radio is checked and the others asked about are
// not. With none checked the result is empty; with two checked it holds both names and matches
// neither. Each name must belong to a control that has a checked state, because the optional is
// dereferenced without a test.
std::string checkedOf(Harness& h, std::initializer_list<const char*> radios)
{
    std::string result;
    for (const char* radio : radios)
        if (*h.state(radio).checked)
            result += std::string(result.empty() ? "" : " ") + radio;
    return result;
}

// The saved values as the program's own store reads them; each must be a number.
Values savedThroughTheStore(SettingsStore& store)
{
    RegistryKey key(store, settingsKey, false);
    Values values;
    for (const std::string& name : savedNames) {
        // A wrong type is recorded without ending the loop, so one run reports all the mistyped
        // names, each by name.
        EXPECT_EQ(key.valueType(name), ValueType::DWord) << name;
        values[name] = key.readInteger(name);
    }
    key.close();
    return values;
}

// The saved values as `tgstore list` shows them to a parent.
Values savedThroughTgstore(const std::filesystem::path& storeFile)
{
    // The listing is written beside the store and removed again below, so that repeated calls in
    // one folder do not meet an old listing.
    const auto out = storeFile.parent_path() / "tgstore.out";
    std::vector<std::string> words{TG_TGSTORE_PATH, "--store", storeFile.string(), "list", settingsKey};
    EXPECT_EQ(runChildProgram({.words = words, .inheritEnvironment = true, .out = out}), 0);
    // Lines read "    Name (dword) = 1".
    Values values;
    std::istringstream lines(programText(out));
    for (std::string line; std::getline(lines, line);) {
        // For "    Sound (dword) = 1" the marker is found at 9, so the name is the 5 characters
        // from position 4 and the number starts at 9 + 11 = 20, the marker being 11 characters
        // long. Headings and values of other types lack the indent or the marker and are passed
        // over.
        const auto open = line.find(" (dword) = ");
        if (line.starts_with("    ") && open != std::string::npos)
            values[line.substr(4, open - 4)] = std::stoi(line.substr(open + 11));
    }
    std::filesystem::remove(out);
    // Narrows the listing to the names a save writes, so that other numbers under the key do not
    // spoil a comparison. A name that is not listed stays out of the result instead of becoming 0,
    // which lets a test tell a store without a save from a complete one.
    Values saved;
    for (const std::string& name : savedNames)
        if (values.contains(name))
            saved[name] = values[name];
    return saved;
}

// Throws instead of using an ASSERT macro, since ASSERT would leave just this helper and its
// caller would go on clicking in a window that is not there. GoogleTest reports the exception as a
// failure of the test.
void openOptions(Harness& h)
{
    h.pressThroughTheLock("imgOptions");
    h.release("imgOptions");
    if (!h.window("TForm2").visible())
        throw Error("The Options command did not open the Options window");
}

// Starts one program per case and checks that a stored value arrives everywhere it shows: the
// radio pairs, the Hall of Fame button of the main window, the clear button, the keyboard warning
// and the requests for the system keys. Keyboard runs against its name: 0 checks the On radio,
// shows the warning and asks for unlocking, while any other value checks Off and asks for the
// lock.
TEST(OptionSettings, StoredOptionValuesReachTheirControlsAndLockTheKeysAtStartUp)
{
    // The radio names are given without their "TForm2." prefix, which the checks add. keyRequests
    // is the whole list of requests made during the start, in order, with true for lock and false
    // for unlock.
    struct Case {
        const char* what;
        Values stored;
        std::string sound, keyboard, lock, hallOfFame;
        bool hallButton, clearButton, warning;
        std::vector<bool> keyRequests;
    };
    // The numbers of the non-zero case are chosen to catch a narrow test for true: -1 is negative,
    // 2 has its lowest bit clear and 256 has its lowest byte clear, yet each must count as on.
    const Case cases[] = {
        {"the installation's values", {}, "rbSoundOn", "rbKeyBoardOff", "rbLockOn", "rbHSOn", true, false, false, {true}},
        // The unlock of the load is repeated by the On button's click action.
        {"keyboard on", {{"Keyboard", 0}}, "rbSoundOn", "rbKeyBoardOn", "rbLockOn", "rbHSOn", true, false, true, {false, false}},
        {"sound and lock off", {{"Sound", 0}, {"Lock", 0}}, "rbSoundOff", "rbKeyBoardOff", "rbLockOff", "rbHSOn", true, false, false, {true}},
        {"Hall of Fame off", {{"HallOfFame", 0}}, "rbSoundOn", "rbKeyBoardOff", "rbLockOn", "rbHSOff", false, false, false, {true}},
        {"clear button shown", {{"DelHS", 1}}, "rbSoundOn", "rbKeyBoardOff", "rbLockOn", "rbHSOn", true, true, false, {true}},
        {"any non-zero is true", {{"Sound", 7}, {"Keyboard", -1}, {"Lock", 2}, {"HallOfFame", 9}, {"DelHS", 256}},
         "rbSoundOn", "rbKeyBoardOff", "rbLockOn", "rbHSOn", true, true, false, {true}},
        {"everything off", {{"Sound", 0}, {"Keyboard", 0}, {"Lock", 0}, {"HallOfFame", 0}, {"DelHS", 0}},
         "rbSoundOff", "rbKeyBoardOn", "rbLockOff", "rbHSOff", false, false, true, {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h(storing(c.stored));
        ASSERT_TRUE(h.running());
        EXPECT_EQ(checkedOf(h, {"TForm2.rbSoundOn", "TForm2.rbSoundOff"}), "TForm2." + c.sound);
        EXPECT_EQ(checkedOf(h, {"TForm2.rbKeyBoardOn", "TForm2.rbKeyBoardOff"}), "TForm2." + c.keyboard);
        EXPECT_EQ(checkedOf(h, {"TForm2.rbLockOn", "TForm2.rbLockOff"}), "TForm2." + c.lock);
        EXPECT_EQ(checkedOf(h, {"TForm2.rbHSOn", "TForm2.rbHSOff"}), "TForm2." + c.hallOfFame);
        EXPECT_EQ(h.state("imgHall").visible, c.hallButton);
        EXPECT_EQ(h.state("TForm2.imgDelHS").visible, c.clearButton);
        EXPECT_EQ(h.state("TForm2.lblWarningKeyboard").visible, c.warning);
        // Compares the full list, so a request too many fails as well as one that is missing.
        EXPECT_EQ(h.systemKeys().requests, c.keyRequests);
    }
}

// Leaves out the installation's settings and writes eight values without any set, backing, colour,
// size or game. The start must succeed all the same, with set 1, backing 101, the smallest board
// and Pairs. This separates the values that may be absent from the required ones, whose absence
// ends the start in a later test.
TEST(OptionSettings, AKeyHoldingOnlyTheRequiredValuesStartsWithTheDesignChoices)
{
    Harness h({.installerSettings = false, .prepare = [](SettingsStore& store, const std::filesystem::path&) {
                   RegistryKey key(store, settingsKey);
                   for (const char* name : {"Ani", "Sound", "Keyboard", "Lock", "HallOfFame", "DelHS", "Warning", "WarningHelp"})
                       key.writeInteger(name, std::string(name) == "DelHS" ? 0 : 1);
                   key.close();
               }});
    ASSERT_TRUE(h.running()) << h.messageBoxes().front().text;
    EXPECT_EQ(h.form().cardSetIndex, 1);
    EXPECT_EQ(h.state("imgSet").pictureSource, "Bin/Set1.zip");
    EXPECT_EQ(h.form().backingId, 101);
    EXPECT_EQ(h.state("imgBG").pictureId, 101);
    // 10987348 is 0xA7A754, the number the restart test below calls defaultColor. The current
    // colour and the four board panels must agree on it.
    EXPECT_EQ(h.state("shpCurColor").color.value, 10987348u);
    for (const char* panel : {"pnlTwo", "pnlThree", "pnlFour", "pnlSix"})
        EXPECT_EQ(h.state(panel).color.value, 10987348u) << panel;
    EXPECT_EQ(checkedOf(h, {"rbTwo", "rbThree", "rbFour", "rbSix"}), "rbTwo");
    EXPECT_TRUE(h.state("pnlTwo").visible);
    EXPECT_EQ(checkedOf(h, {"rbPairs", "rbMatch4", "rbSteps"}), "rbPairs");
}

// The number kept and the picture shown are separate things: an unknown backing falls back to the
// first picture on the screen, while the number itself stays untouched in the form and is written
// back at exit.
TEST(OptionSettings, AStoredBackingNumberNoBackingHasShowsTheFirstBackingAndIsKept)
{
    // 100 and 151 lie one step outside the backings at either end, followed by zero, a negative
    // and a large number. 150 and 101 are the ends themselves and must be shown as stored, so an
    // off-by-one in the range check fails on one side or the other.
    const std::pair<int, int> cases[] = {{100, 101}, {151, 101}, {0, 101}, {-7, 101}, {1'000'000, 101}, {150, 150}, {101, 101}};
    for (const auto& [stored, shown] : cases) {
        SCOPED_TRACE(stored);
        Harness h(storing({{"Back", stored}}));
        ASSERT_TRUE(h.running());
        EXPECT_TRUE(h.messageBoxes().empty());
        // Must stay the stored number and not the one shown, because the save at exit writes this
        // field. For 151 the picture is 101 while 151 goes back into the store.
        EXPECT_EQ(h.form().backingId, stored);
        EXPECT_EQ(h.state("imgBG").pictureId, shown);
        // The four cards of the board draw the same backing through their own pictures, so the
        // fallback has to reach them too.
        for (int k = 1; k <= 4; ++k)
            EXPECT_EQ(h.state("img4_" + std::to_string(k)).pictureId, shown);
        // Exit closes the program as its button goes down.
        h.pressThroughTheLock("imgExit");
        ASSERT_FALSE(h.running());
        EXPECT_EQ(savedThroughTheStore(h.store())["Back"], stored);
    }
}

// Each case spoils one required value. The start must then stop with a single message box that
// names the value, end with the start failure code once the box is dismissed, leave the store file
// byte for byte as it was and send no request to lock the keys.
TEST(OptionSettings, AMissingOrMistypedValueEndsTheStartNamingItWritingNothingAndLockingNothing)
{
    // leftOut is skipped while the values are written; damage runs after them all and replaces one
    // with another type. named is the value the message must quote, and afterTheSwitch tells
    // whether the display had already been changed when the failure came.
    struct Case {
        const char* what;
        std::string leftOut;
        std::function<void(RegistryKey&)> damage;
        std::string named;
        bool afterTheSwitch;
    };
    // Just the missing Ani fails before the display is switched. The mistyped values look like
    // numbers on purpose, the text "1" and four zero bytes, so a reader that converted them or
    // looked at the size alone would start the program and fail the test.
    const Case cases[] = {
        {"Ani missing", "Ani", {}, "Ani", false},
        {"Sound missing", "Sound", {}, "Sound", true},
        {"Keyboard missing", "Keyboard", {}, "Keyboard", true},
        {"Lock missing", "Lock", {}, "Lock", true},
        {"HallOfFame missing", "HallOfFame", {}, "HallOfFame", true},
        {"DelHS missing", "DelHS", {}, "DelHS", true},
        {"Sound as text", "", [](RegistryKey& key) { key.writeString("Sound", "1"); }, "Sound", true},
        {"DelHS as bytes", "", [](RegistryKey& key) { key.writeBinary("DelHS", std::vector<std::uint8_t>{0, 0, 0, 0}); }, "DelHS",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string storeBefore;
        Harness h({.installerSettings = false, .prepare = [&](SettingsStore& store, const std::filesystem::path& install) {
                       RegistryKey key(store, settingsKey);
                       key.writeString("InstallPath", install.string());
                       // "Keyboard" 1: the keys would be locked if the Options window got that far.
                       for (const char* name : {"Ani", "Sound", "Keyboard", "Lock", "HallOfFame", "DelHS", "Warning", "WarningHelp"})
                           if (name != c.leftOut)
                               key.writeInteger(name, 1);
                       // Calling an empty std::function throws std::bad_function_call, and the
                       // cases that leave a value out carry none.
                       if (c.damage)
                           c.damage(key);
                       // The key is closed before the snapshot is taken, so that storeBefore holds
                       // the file as the program will find it, with the damage included.
                       key.close();
                       storeBefore = fileBytes(store.file());
                   }});
        ASSERT_TRUE(h.messageBoxShowing());
        ASSERT_EQ(h.messageBoxes().size(), 1u);
        // The quotation marks are part of the search: a short name such as Ani could otherwise
        // match inside some other word of the message.
        EXPECT_NE(h.messageBoxes()[0].text.find("\"" + c.named + "\""), std::string::npos) << h.messageBoxes()[0].text;
        h.dismissMessageBox();
        EXPECT_FALSE(h.running());
        EXPECT_EQ(h.exitCode(), exitStartFailed);
        EXPECT_EQ(fileBytes(h.settingsFile()), storeBefore);
        // The main window switches the display last in its start-up: only the Options
        // window's values fail after the switch, and the failed start gives the screen back.
        const auto modes = h.backend().displayModeChanges();
        if (c.afterTheSwitch) {
            ASSERT_EQ(modes.size(), 2u);
            EXPECT_EQ(modes[0].width, 800);
            EXPECT_EQ(modes[0].height, 600);
            EXPECT_EQ(modes[1], HeadlessBackend::screenMode);
        } else {
            EXPECT_TRUE(modes.empty());
        }
        // Counts the lock requests alone. An unlock request during the failed start does no harm
        // and is not held against it.
        EXPECT_EQ(std::count(h.systemKeys().requests.begin(), h.systemKeys().requests.end(), true), 0);
        EXPECT_FALSE(h.systemKeys().locked());
    }
}

// Choices made through the windows, as a parent or child makes them.
struct Choices {
    const char* what;
    Values stored; // before the first run
    std::vector<const char*> optionClicks;  // in the Options window
    std::vector<const char*> optionPresses; // the Hall of Fame pair and the clear button act on the press
    // Each number is a count of clicks, starting from set 1 and backing 101 when nothing else is
    // stored. Two clicks on the set button give set 3; one click on the backing's down button goes
    // round from 101 to 150.
    int setUps;
    int backingUps;
    int backingDowns;
    const char* swatch; // nullptr: the colour stays
    const char* game;
    const char* animations;
    const char* size; // nullptr: the size the game leaves
    // What the next start must show.
    Values saved;
    // Names from the Options window, without their "TForm2." prefix. The size, game and animation
    // radios further down belong to the main window and are complete as they stand.
    std::string sound, keyboard, lock, hallOfFame;
    bool clearButton;
    std::string sizeRadio, gameRadio, animationsRadio;
};

// Makes the choices in the order a person would: the Options window, back to the main window, then
// the appearance panel, closed with Done. The size comes last because choosing a game sets a size
// of its own, which would replace one chosen earlier.
void makeChoices(Harness& h, const Choices& c)
{
    openOptions(h);
    for (const char* name : c.optionClicks)
        h.click(std::string("TForm2.") + name);
    for (const char* name : c.optionPresses) {
        h.press(std::string("TForm2.") + name);
        h.release(std::string("TForm2.") + name);
    }
    h.click("TForm2.imgBack");
    h.click("imgGameOptions");
    for (int i = 0; i < c.setUps; ++i)
        h.click("imgSetUp");
    for (int i = 0; i < c.backingUps; ++i)
        h.click("imgBGUp");
    for (int i = 0; i < c.backingDowns; ++i)
        h.click("imgBGDown");
    if (c.swatch)
        h.click(c.swatch);
    h.click(c.game);
    h.click(c.animations);
    h.click("imgDone");
    if (c.size)
        h.click(c.size);
}

// Runs the program twice per case. The first run makes the choices and exits, and its store is
// read by two routes, through the program's own store and through the tgstore program. The second
// run starts from a copy of that file and must show each choice in its controls.
TEST(OptionSettings, EveryChoiceMadeInTheWindowsIsSavedByExitAndBackAfterARestart)
{
    const std::uint32_t defaultColor = 10987348;
    // Every saved list holds all sixteen names, so a value the save leaves out fails as well as a
    // wrong one. In the second case no size is clicked and Match 4 itself leaves the 36-card
    // board, hence "36" is 1. The third case starts with everything off, so that the return to 1
    // is seen to be saved too. A Color of -1 there marks a colour taken from the swatch at run
    // time.
    const Choices cases[] = {
        {"everything switched off, Steps on 4 x 4",
         {{"DelHS", 1}},
         {"rbSoundOff", "rbKeyBoardOn", "rbLockOff"},
         {"rbHSOff", "imgDelHS"},
         2, 1, 0, "Shape62", "imgSteps", "rbAniOff", "rbFour",
         {{"Sound", 0}, {"Keyboard", 0}, {"Lock", 0}, {"HallOfFame", 0}, {"Set", 3}, {"Back", 102}, {"Color", 51 << 16},
          {"4", 0}, {"12", 0}, {"16", 1}, {"36", 0}, {"Pairs", 0}, {"Match4", 0}, {"Steps", 1}, {"Ani", 0}, {"DelHS", 0}},
         "rbSoundOff", "rbKeyBoardOn", "rbLockOff", "rbHSOff", false, "rbFour", "rbSteps", "rbAniOff"},
        {"last set, backing below the first, Match 4",
         {{"DelHS", 1}},
         {"rbKeyBoardOff"},
         {},
         17, 0, 1, nullptr, "imgMatch", "rbAniOn", nullptr,
         {{"Sound", 1}, {"Keyboard", 1}, {"Lock", 1}, {"HallOfFame", 1}, {"Set", 18}, {"Back", 150}, {"Color", 10987348},
          {"4", 0}, {"12", 0}, {"16", 0}, {"36", 1}, {"Pairs", 0}, {"Match4", 1}, {"Steps", 0}, {"Ani", 1}, {"DelHS", 1}},
         "rbSoundOn", "rbKeyBoardOff", "rbLockOn", "rbHSOn", true, "rbSix", "rbMatch4", "rbAniOn"},
        {"everything switched back on, Pairs on 4 x 3",
         {{"Sound", 0}, {"Keyboard", 0}, {"Lock", 0}, {"HallOfFame", 0}, {"Ani", 0}, {"Steps", 1}, {"Pairs", 0}},
         {"rbSoundOn", "rbKeyBoardOff", "rbLockOn"},
         {"rbHSOn"},
         0, 0, 0, "Shape100", "imgPairs", "rbAniOn", "rbThree",
         {{"Sound", 1}, {"Keyboard", 1}, {"Lock", 1}, {"HallOfFame", 1}, {"Set", 1}, {"Back", 101}, {"Color", -1},
          {"4", 0}, {"12", 1}, {"16", 0}, {"36", 0}, {"Pairs", 1}, {"Match4", 0}, {"Steps", 0}, {"Ani", 1}, {"DelHS", 0}},
         "rbSoundOn", "rbKeyBoardOff", "rbLockOn", "rbHSOn", false, "rbThree", "rbPairs", "rbAniOn"},
    };
    for (const Choices& c : cases) {
        SCOPED_TRACE(c.what);
        Harness first(storing(c.stored));
        ASSERT_TRUE(first.running());
        makeChoices(first, c);
        Values saved = c.saved;
        // Replaces the -1 mark with the colour of the swatch that was clicked. This has to happen
        // while the first program still runs, as its control is asked.
        if (saved["Color"] == -1)
            saved["Color"] = static_cast<int>(first.get<ui::Shape>(c.swatch).brushColor().value);
        // Keeps the case from passing for nothing. With a swatch, its colour must differ from the
        // default, or the saved number could not show that the click had any effect. Without one,
        // the check is that no -1 mark is left over.
        ASSERT_NE(saved["Color"], c.swatch ? static_cast<int>(defaultColor) : -1);
        first.pressThroughTheLock("imgExit");
        ASSERT_FALSE(first.running());
        EXPECT_EQ(first.exitCode(), 0);
        EXPECT_TRUE(first.messageBoxes().empty());
        EXPECT_EQ(savedThroughTheStore(first.store()), saved);
        EXPECT_EQ(savedThroughTgstore(first.settingsFile()), saved);

        // Copies the first run's file over the second program's store before it starts, so
        // whatever the second run shows came through the saved file.
        Harness second({.prepare = [&](SettingsStore& store, const std::filesystem::path&) {
            copyFileOver(first.settingsFile(), store.file());
        }});
        ASSERT_TRUE(second.running());
        EXPECT_EQ(checkedOf(second, {"TForm2.rbSoundOn", "TForm2.rbSoundOff"}), "TForm2." + c.sound);
        EXPECT_EQ(checkedOf(second, {"TForm2.rbKeyBoardOn", "TForm2.rbKeyBoardOff"}), "TForm2." + c.keyboard);
        EXPECT_EQ(checkedOf(second, {"TForm2.rbLockOn", "TForm2.rbLockOff"}), "TForm2." + c.lock);
        EXPECT_EQ(checkedOf(second, {"TForm2.rbHSOn", "TForm2.rbHSOff"}), "TForm2." + c.hallOfFame);
        EXPECT_EQ(second.state("imgHall").visible, c.hallOfFame == "rbHSOn");
        EXPECT_EQ(second.state("TForm2.imgDelHS").visible, c.clearButton);
        EXPECT_EQ(second.form().cardSetIndex, saved["Set"]);
        EXPECT_EQ(second.form().backingId, saved["Back"]);
        EXPECT_EQ(second.state("shpCurColor").color.value, static_cast<std::uint32_t>(saved["Color"]));
        EXPECT_EQ(checkedOf(second, {"rbTwo", "rbThree", "rbFour", "rbSix"}), c.sizeRadio);
        EXPECT_EQ(checkedOf(second, {"rbPairs", "rbMatch4", "rbSteps"}), c.gameRadio);
        EXPECT_EQ(checkedOf(second, {"rbAniOn", "rbAniOff"}), c.animationsRadio);
    }
}

// The lists begin with the requests of the start: one lock when the keyboard is off, two unlocks
// when it is on. Closing adds an unlock in the first two cases and nothing in the other two, where
// the keys are already free.
TEST(OptionSettings, ClosingGivesTheSystemKeysBackOnlyWhenTheyAreLocked)
{
    struct Case {
        const char* what;
        int keyboard;
        std::function<void(Harness&)> close;
        std::vector<bool> requests;
    };
    const auto exit = [](Harness& h) { h.pressThroughTheLock("imgExit"); };
    const auto sessionEnd = [](Harness& h) { h.quit(); };
    // The click on the On radio sends the unlock here. The exit after it must add none, so the
    // list is the same {true, false} as for a plain exit, but for another reason.
    const auto switchOnThenExit = [](Harness& h) {
        openOptions(h);
        h.click("TForm2.rbKeyBoardOn");
        h.click("TForm2.imgBack");
        h.pressThroughTheLock("imgExit");
    };
    const Case cases[] = {
        {"keyboard off, Exit", 1, exit, {true, false}},
        {"keyboard off, the session's end", 1, sessionEnd, {true, false}},
        {"keyboard on, Exit", 0, exit, {false, false}},
        {"switched on before Exit", 1, switchOnThenExit, {true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h(storing({{"Keyboard", c.keyboard}}));
        c.close(h);
        ASSERT_FALSE(h.running());
        EXPECT_EQ(h.systemKeys().requests, c.requests);
    }
}

// Makes the store file read-only after a choice has been changed, then closes the program in two
// ways. The failed save must be reported with the file and the reason, must leave nothing half
// written, and must not keep the rest of the shutdown from happening.
TEST(OptionSettings, ASaveThatFailsAtShutdownLeavesTheStoreAsItWasSaysWhyAndTheProgramStillEnds)
{
    const std::pair<const char*, std::function<void(Harness&)>> ends[] = {
        {"Exit", [](Harness& h) { h.press("imgExit"); }},
        {"a close request", [](Harness& h) { h.sendMessage(ui::MessageKind::Close); }},
    };
    // The session's end shows no box: store_recovery_test.cpp.
    for (const auto& [what, end] : ends) {
        SCOPED_TRACE(what);
        // Exit and a close request act at once: nothing but the save writes to the store.
        Harness h(withValues({{"Keyboard", 0}, {"Lock", 0}}));
        openOptions(h);
        // Gives the save something to change: the store still says 1 for Sound, so a save that got
        // through in part would show as 0 in the checks at the end.
        h.click("TForm2.rbSoundOff");
        h.click("TForm2.imgBack");
        const std::string before = fileBytes(h.settingsFile());
        std::string text;
        {
            // Lives in a block of its own, so that the object is gone before the store is opened
            // again below.
            ReadOnlyFile readOnly(h.settingsFile());
            // File permissions do not bind every user: root, for one, can write a file whose mode
            // forbids it. The save would then succeed and the test would show nothing, so it is
            // skipped.
            if (readOnly.writable())
                GTEST_SKIP() << "this system lets the test write a read-only file";
            end(h);
            // With a parent present the message box shows during the shutdown and is dismissed like any other.
            ASSERT_TRUE(h.messageBoxShowing());
            ASSERT_EQ(h.messageBoxes().size(), 1u);
            text = h.messageBoxes()[0].text;
            EXPECT_NE(text.find(h.settingsFile().string()), std::string::npos) << text;
            EXPECT_NE(text.find("not saved"), std::string::npos) << text;
            EXPECT_NE(text.find("readonly"), std::string::npos) << "the reason: " << text;
            h.dismissMessageBox();
            EXPECT_FALSE(h.running());
            EXPECT_EQ(h.exitCode(), 0);
            EXPECT_EQ(fileBytes(h.settingsFile()), before);
            // SQLite keeps its rollback journal beside the database under this suffix. One left
            // here would mean the failed save was never finished or undone.
            EXPECT_FALSE(std::filesystem::exists(h.settingsFile().string() + "-journal"));
            // Everything else of the shutdown still happened.
            EXPECT_EQ(h.backend().displayModeChanges().back(), HeadlessBackend::screenMode);
            EXPECT_FALSE(h.systemKeys().locked());
        }
        RegistryKey key(h.store(), settingsKey, false);
        EXPECT_EQ(key.readInteger("Sound"), 1);
        EXPECT_FALSE(key.valueExists("Set")) << "nothing of the failed save is there";
        key.close();
        // Six values and not sixteen: those of the installation, with Keyboard and Lock set to 0
        // by the case. The other ten are first written by a save that succeeds.
        EXPECT_EQ(savedThroughTgstore(h.settingsFile()), (Values{{"Sound", 1}, {"Keyboard", 0}, {"Lock", 0}, {"HallOfFame", 1},
                                                                 {"Ani", 1}, {"DelHS", 0}}));
    }
}

// Two complete sets of choices that differ wherever a save can tell them apart.
struct SavedChoices {
    // The keyboard field is phrased as off because the store's Keyboard is 1 when the keyboard is
    // off, which lets valuesOf() copy the field as it is.
    bool soundOn, keyboardOff, lockOn, hallOfFameOn, clearButton;
    int set, backing;
    std::uint32_t color;
    const char* size;
    const char* game;
    bool animationsOn;
};

// Sets the controls and fields a save reads directly, asking the radios for no notification, so
// the helper process can change sets quickly and without the effects of real clicks. The result
// must match valuesOf() for the same choices.
void applyChoices(Harness& h, const SavedChoices& c)
{
    const auto check = [&](const std::string& radio) { h.get<ui::RadioButton>(radio).setChecked(true, ui::Notify::No); };
    check(c.soundOn ? "TForm2.rbSoundOn" : "TForm2.rbSoundOff");
    check(c.keyboardOff ? "TForm2.rbKeyBoardOff" : "TForm2.rbKeyBoardOn");
    check(c.lockOn ? "TForm2.rbLockOn" : "TForm2.rbLockOff");
    check(c.hallOfFameOn ? "TForm2.rbHSOn" : "TForm2.rbHSOff");
    h.control("TForm2.imgDelHS").setVisible(c.clearButton);
    h.form().cardSetIndex = c.set;
    h.form().backingId = c.backing;
    h.get<ui::Shape>("shpCurColor").setBrushColor(ui::Color{c.color});
    check(c.size);
    check(c.game);
    check(c.animationsOn ? "rbAniOn" : "rbAniOff");
}

// The numbers a save of these choices must write, with each bool becoming 1 or 0. One of the four
// sizes and one of the three games is 1: "rbTwo" and "rbPairs" give "4" and "Pairs" 1 and the
// other five 0. The names are compared as strings because comparing two char pointers would
// compare addresses.
Values valuesOf(const SavedChoices& c)
{
    return {{"Sound", c.soundOn},       {"Keyboard", c.keyboardOff},  {"Lock", c.lockOn},
            {"HallOfFame", c.hallOfFameOn}, {"Set", c.set},           {"Back", c.backing},
            {"Color", static_cast<int>(c.color)},
            {"4", std::string(c.size) == "rbTwo"},   {"12", std::string(c.size) == "rbThree"},
            {"16", std::string(c.size) == "rbFour"}, {"36", std::string(c.size) == "rbSix"},
            {"Pairs", std::string(c.game) == "rbPairs"}, {"Match4", std::string(c.game) == "rbMatch4"},
            {"Steps", std::string(c.game) == "rbSteps"}, {"Ani", c.animationsOn}, {"DelHS", c.clearButton}};
}

// The two sets differ in thirteen of the sixteen values; "12", "36" and "Match4" are 0 in both. A
// store that mixes old and new values among the thirteen equals neither set.
const SavedChoices oldChoices{true, true, true, true, false, 3, 120, 0x123456, "rbTwo", "rbPairs", true};
const SavedChoices newChoices{false, false, false, false, true, 7, 140, 0x654321, "rbFour", "rbSteps", false};

#ifndef _WIN32
// The helper process: the program saving its settings over and over, the old
// choices and the new ones in turn. It tells its store's folder, then one byte per save.
[[noreturn]] void saveForever(int report)
{
    Harness h;
    // The newline ends the path, so the reader can tell it from the bytes that follow, one for
    // each finished save.
    const std::string folder = h.folder().string() + "\n";
    // _exit leaves without running destructors or exit handlers. This process is a fork of the
    // test program, and an ordinary exit would run the handlers it inherited from there.
    if (!h.running() || write(report, folder.data(), folder.size()) != static_cast<ssize_t>(folder.size()))
        _exit(1);
    for (;;) {
        for (const SavedChoices* choices : {&newChoices, &oldChoices}) {
            applyChoices(h, *choices);
            h.form().saveSettings();
            if (write(report, "s", 1) != 1)
                _exit(1);
        }
    }
}

#endif

// In each of fifty rounds a forked helper saves without pause until SIGKILL stops it at a random
// moment. The parent then opens the store left behind, which must equal one complete set of
// choices.
TEST(OptionSettings, KillingTheProgramWhileItSavesLeavesTheOldOrTheNewSettingsNeverAMix)
{
#ifdef _WIN32
    GTEST_SKIP() << "the saving helper is a fork of this test program, which Windows cannot make; the store's journal is SQLite's own on both systems";
#else
    const Values oldValues = valuesOf(oldChoices);
    const Values newValues = valuesOf(newChoices);
    // A fixed seed gives the same delays in each run, though the point of the save they hit still
    // depends on the machine.
    std::mt19937 random(20'261'215);
    std::uniform_int_distribution<int> delayUs(0, 4000);
    int interrupted = 0;
    constexpr int rounds = 50;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            saveForever(fds[1]);
        }
        // The parent must give up its own write end. While it stayed open, read() would wait
        // forever after a helper that ended early, instead of returning 0.
        close(fds[1]);
        std::string folder;
        char c = 0;
        // Reads one byte at a time so as to stop right behind the newline; a larger read could
        // swallow the byte that reports the first save.
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            folder += c;
        // One save has ended: from here the store holds one set or the other.
        const bool saved = read(fds[0], &c, 1) == 1;
        usleep(static_cast<useconds_t>(delayUs(random)));
        kill(pid, SIGKILL);
        int status = 0;
        // Waits until the helper is really gone, so that nothing writes to the store while it is
        // examined, and no dead process is left behind for each round.
        waitpid(pid, &status, 0);
        close(fds[0]);
        // Checked after the kill and the wait, since a failing ASSERT returns at once and would
        // otherwise leave the helper running.
        ASSERT_TRUE(saved) << "the helper did not save";
        const std::filesystem::path file = std::filesystem::path(folder) / "config" / "tilegrove" / "settings.db";
        // A journal left behind means the kill came in the middle of a save.
        if (std::filesystem::exists(file.string() + "-journal") && std::filesystem::file_size(file.string() + "-journal") > 0)
            ++interrupted;
        // Opened after the look at the journal, because SQLite rolls a leftover journal back and
        // clears it away when the database is next used. That rollback is what brings the old
        // values back.
        SettingsStore store(file);
        const Values found = savedThroughTheStore(store);
        EXPECT_TRUE(found == oldValues || found == newValues) << "a mix after round " << round;
        // The killed helper could not clean up after itself, so its folder is removed here.
        std::filesystem::remove_all(folder);
    }
    std::cout << interrupted << " of " << rounds << " kills came in the middle of a save\n";
    // If every kill fell between two saves, the comparison above would pass without having tested
    // an interruption.
    EXPECT_GT(interrupted, 0) << "no kill came in the middle of a save, so this shows nothing";
#endif
}

} // namespace
} // namespace tg::test
