// The main window's settings: copied from the store into the controls at
// start-up and back into the store when the main window closes.
#include "app/main_window.h"
#include "tests/harness.h"
#include "tests/portable.h"

#include <gtest/gtest.h>

#include <map>

namespace tg::test {
namespace {

using Values = std::map<std::string, int>;

// Turns a list of values into harness options whose prepare callback writes them under the
// settings key. The map is captured by value because the callback outlives this function's
// parameter.
HarnessOptions storing(Values values)
{
    return {.prepare = [values](SettingsStore& store, const std::filesystem::path&) {
        RegistryKey key(store, settingsKey);
        for (const auto& [name, value] : values)
            key.writeInteger(name, value);
        // Without the close the writes would be undone when key goes out of scope.
        key.close();
    }};
}

// Lists the checked radios in the order given, with spaces between, and gives "" when none is
// checked. Comparing the whole text also catches two checked at once: "rbTwo rbFour" is not
// "rbTwo".
std::string checkedOf(Harness& h, std::initializer_list<const char*> radios)
{
    std::string result;
    for (const char* radio : radios)
        if (*h.state(radio).checked)
            result += std::string(result.empty() ? "" : " ") + radio;
    return result;
}

// Gives every visible board panel, so a second board left showing makes the text differ from the
// one expected name.
std::string shownBoard(Harness& h)
{
    std::string result;
    for (const char* panel : {"pnlTwo", "pnlThree", "pnlFour", "pnlSix"})
        if (h.state(panel).visible)
            result += std::string(result.empty() ? "" : " ") + panel;
    return result;
}

TEST(Settings, StoredChoicesReachTheirControlsAtStartUp)
{
    struct Case {
        const char* what;
        Values stored;
        std::string sizes;
        std::string board;
        std::string games;
        std::string animations;
    };
    // Radios and board are listed apart since they can differ: with all four sizes stored as 0 no
    // radio is checked, yet pnlTwo is shown. Storing 16 = 1 without touching 4 still leaves just
    // rbFour checked, and an Ani of 7 counts as on.
    const Case cases[] = {
        {"only the required values", {}, "rbTwo", "pnlTwo", "rbPairs", "rbAniOn"},
        {"4 x 3 and Steps", {{"4", 0}, {"12", 1}, {"Steps", 1}}, "rbThree", "pnlThree", "rbSteps", "rbAniOn"},
        {"4 x 4 without clearing 2 x 2", {{"16", 1}}, "rbFour", "pnlFour", "rbPairs", "rbAniOn"},
        // The game comes after the sizes: Match 4 takes the 6 x 6 board whatever size was stored.
        {"Match 4 over 2 x 2", {{"4", 1}, {"Match4", 1}}, "rbSix", "pnlSix", "rbMatch4", "rbAniOn"},
        {"every size stored false", {{"4", 0}, {"12", 0}, {"16", 0}, {"36", 0}}, "", "pnlTwo", "rbPairs", "rbAniOn"},
        {"endings off", {{"Ani", 0}}, "rbTwo", "pnlTwo", "rbPairs", "rbAniOff"},
        {"endings stored as 7", {{"Ani", 7}}, "rbTwo", "pnlTwo", "rbPairs", "rbAniOn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h(storing(c.stored));
        ASSERT_TRUE(h.running());
        EXPECT_EQ(checkedOf(h, {"rbTwo", "rbThree", "rbFour", "rbSix"}), c.sizes);
        EXPECT_EQ(shownBoard(h), c.board);
        EXPECT_EQ(checkedOf(h, {"rbPairs", "rbMatch4", "rbSteps"}), c.games);
        EXPECT_EQ(checkedOf(h, {"rbAniOn", "rbAniOff"}), c.animations);
        // With Match 4 the three smaller sizes are disabled as well; with the other games all
        // three stay enabled.
        const bool match4 = c.games == "rbMatch4";
        for (const char* smaller : {"rbTwo", "rbThree", "rbFour"})
            EXPECT_EQ(h.state(smaller).enabled, !match4) << smaller;
    }
}

TEST(Settings, SetBackingAndColourAreLoadedIntoEveryHolder)
{
    // Colour value 0x00BBGGRR: red 1, green 2, blue 3.
    const int color = 0x030201;
    Harness h(storing({{"Set", 3}, {"Back", 120}, {"Color", color}}));
    ASSERT_TRUE(h.running());
    TForm1& form = h.form();
    EXPECT_EQ(form.cardSetIndex, 3);
    // This test stores no face count or file name; both have to follow from Set = 3.
    EXPECT_EQ(form.faceCount, 25);
    EXPECT_EQ(h.state("imgSet").pictureSource, "Bin/Set3.zip");
    EXPECT_EQ(form.backingId, 120);
    EXPECT_EQ(h.state("imgBG").pictureId, 120);
    EXPECT_EQ(h.state("shpCurColor").color, ui::Color::rgb(1, 2, 3));
    // The hidden boards take the colour too.
    for (const char* panel : {"pnlTwo", "pnlThree", "pnlFour", "pnlSix"})
        EXPECT_EQ(h.state(panel).color, ui::Color::rgb(1, 2, 3)) << panel;
}

TEST(Settings, ClosingSavesEveryChoiceOfTheMainWindow)
{
    Harness h(withValues({{"Keyboard", 0}}));
    ASSERT_TRUE(h.running());
    h.click("imgGameOptions");
    h.click("imgSetUp");
    h.click("imgSetUp");
    h.click("imgBGDown");
    h.click("Shape62"); // rgb(0, 0, 51)
    h.click("imgSteps");
    h.click("rbAniOff");
    h.click("imgDone");
    h.click("rbFour");
    h.sendMessage(ui::MessageKind::Close);
    ASSERT_FALSE(h.running());

    RegistryKey key(h.store(), settingsKey);
    // The colour rgb(0, 0, 51) is kept with blue in the third byte, so 51 << 16 = 3342336. All
    // four sizes and three games are expected, the unchosen ones as 0, so a 1 from an earlier
    // choice cannot survive next to the new one.
    const Values expected{{"Set", 3},   {"Back", 150}, {"Color", 51 << 16}, {"4", 0},     {"12", 0},   {"16", 1},
                          {"36", 0},    {"Pairs", 0},  {"Match4", 0},       {"Steps", 1}, {"Ani", 0}};
    for (const auto& [name, value] : expected) {
        ASSERT_EQ(key.valueType(name), ValueType::DWord) << name;
        EXPECT_EQ(key.readInteger(name), value) << name;
    }
    key.close();
}

TEST(Settings, SavedChoicesAreBackAfterARestart)
{
    Harness first;
    first.click("imgGameOptions");
    first.click("imgSetUp");
    first.click("imgBGUp");
    first.click("Shape100");
    first.click("imgMatch");
    first.click("rbAniOff");
    // The first run has to end before its file is copied, since the settings are saved on closing.
    first.quit();
    ASSERT_FALSE(first.running());

    // The callback holds first by reference; first is declared earlier and so outlives second.
    Harness second({.prepare = [&](SettingsStore& store, const std::filesystem::path&) {
        copyFileOver(first.settingsFile(), store.file());
    }});
    ASSERT_TRUE(second.running());
    EXPECT_EQ(second.form().cardSetIndex, 2);
    EXPECT_EQ(second.form().backingId, 102);
    EXPECT_EQ(second.state("shpCurColor").color, second.get<ui::Shape>("Shape100").brushColor());
    EXPECT_EQ(checkedOf(second, {"rbPairs", "rbMatch4", "rbSteps"}), "rbMatch4");
    // No size was clicked: choosing Match 4 brought the 6 x 6 board with it.
    EXPECT_EQ(checkedOf(second, {"rbTwo", "rbThree", "rbFour", "rbSix"}), "rbSix");
    EXPECT_EQ(checkedOf(second, {"rbAniOn", "rbAniOff"}), "rbAniOff");
}

} // namespace
} // namespace tg::test
