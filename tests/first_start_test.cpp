// The first start of each user: the program writes the installation's
// settings itself, mends a stale installation folder, and otherwise keeps the
// start-up's rules for missing and mistyped values.
#include "app/main_window.h"
#include "app/program.h"
#include "tests/harness.h"
#include "tests/portable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <unistd.h>

namespace tg::test {
namespace {

std::string fileBytes(const std::filesystem::path& file)
{
    // Binary mode keeps line-end translation out of the comparison, which must notice a change of
    // a single byte in the store.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The values a first start must leave in the settings key: the controls' design
// states, with "Keyboard" 1 meaning the keyboard is off.
const std::map<std::string, int> firstStartValues{
    {"Ani", 1}, {"Sound", 1}, {"Keyboard", 1}, {"Lock", 1}, {"HallOfFame", 1}, {"DelHS", 0}, {"Warning", 1}, {"WarningHelp", 1},
};

// The installation's values, but the one left out; "InstallPath" only when given.
void writeValuesBut(SettingsStore& store, const std::string& leftOut, std::optional<std::string> installPath)
{
    RegistryKey key(store, settingsKey);
    // An empty leftOut matches no name, so all eight values are written; "Ani" leaves seven.
    for (const auto& [name, value] : firstStartValues)
        if (name != leftOut)
            key.writeInteger(name, value);
    if (installPath)
        key.writeString("InstallPath", *installPath);
    key.close();
}

// Four different states of the store all count as a user without settings. Each must lead to a
// running game without a message box and to the same values in the store.
TEST(FirstStart, AUserWithoutSettingsGetsTheInstallationsValuesAndAWorkingGame)
{
    struct Case {
        const char* what;
        std::function<void(SettingsStore&)> prepare;
    };
    const Case cases[] = {
        {"no store file", {}},
        {"a store without the settings key",
         [](SettingsStore& store) {
             // The value 0 lies under another key with the same name, "Ani". The check further
             // down expects 1, so a lookup in the wrong key would be noticed.
             RegistryKey other(store, "Software\\Elsewhere");
             other.writeInteger("Ani", 0);
             other.close();
         }},
        {"an empty settings key",
         [](SettingsStore& store) {
             RegistryKey key(store, settingsKey);
             key.close();
         }},
        {"a settings key with only the Hall of Fame below it",
         [](SettingsStore& store) {
             // Writing below the settings key brings that key into being without values of its
             // own, so scores alone must not pass for settings.
             RegistryKey scores(store, std::string(settingsKey) + "\\HS");
             scores.writeInteger("Mov1_1", 9999);
             scores.close();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first row has no prepare function, and calling an empty std::function throws, hence
        // the test before the call.
        Harness h({.installerSettings = false, .prepare = [&](SettingsStore& store, const std::filesystem::path&) {
                       if (c.prepare)
                           c.prepare(store);
                   }});
        // On a failed start the text of the first message box is printed, which tells why the game
        // is not running.
        ASSERT_TRUE(h.running()) << (h.messageBoxes().empty() ? "" : h.messageBoxes().front().text);
        EXPECT_TRUE(h.messageBoxes().empty());
        EXPECT_EQ(h.form().installPath, h.installFolder().string());
        EXPECT_TRUE(h.state("img4_1").visible);
        {
            // The block ends the key's life before the game goes on to its closing messages.
            RegistryKey key(h.store(), settingsKey);
            for (const auto& [name, value] : firstStartValues) {
                // The type is checked first, so a value stored as text fails here under its name
                // before it is read as a number.
                ASSERT_EQ(key.valueType(name), ValueType::DWord) << name;
                EXPECT_EQ(key.readInteger(name), value) << name;
            }
            EXPECT_EQ(key.valueType("InstallPath"), ValueType::String);
            EXPECT_EQ(key.readString("InstallPath"), h.installFolder().string());
            key.close();
        }
        // The installation's keyboard is Off: a close request is ignored, the session's end is not.
        h.sendMessage(ui::MessageKind::Close);
        EXPECT_TRUE(h.running());
        h.quit();
        EXPECT_EQ(h.exitCode(), 0);
    }
}

// All other values are present, so these starts are not first starts: only "InstallPath" is
// mended, and the player's settings need no rewriting.
TEST(FirstStart, AMissingOrStaleInstallationFolderBecomesTheProgramsFolder)
{
    struct Case {
        const char* what;
        std::optional<std::string> stored; // nullopt: no value
        ValueType type;
    };
    // The temporary folder exists but has no card packs, which shows that the existence of a
    // folder is not enough to keep it.
    const auto elsewhere = std::filesystem::temp_directory_path().string();
    const Case cases[] = {
        {"missing", std::nullopt, ValueType::String},
        {"a folder that does not exist", "/nonexistent/tilegrove-moved", ValueType::String},
        {"a folder without the card packs", elsewhere, ValueType::String},
        {"empty", "", ValueType::String},
        {"an expandable text without the packs", "/nonexistent/old", ValueType::ExpandString},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h({.installerSettings = false, .prepare = [&](SettingsStore& store, const std::filesystem::path&) {
                       // The empty name leaves no value out and nullopt leaves "InstallPath"
                       // unwritten, so each row decides alone what is stored there.
                       writeValuesBut(store, "", std::nullopt);
                       if (c.stored) {
                           RegistryKey key(store, settingsKey);
                           key.writeString("InstallPath", *c.stored, c.type);
                           key.close();
                       }
                   }});
        ASSERT_TRUE(h.running()) << (h.messageBoxes().empty() ? "" : h.messageBoxes().front().text);
        EXPECT_EQ(h.form().installPath, h.installFolder().string());
        RegistryKey key(h.store(), settingsKey);
        // The form's path alone could have been mended in memory only. The store must hold the new
        // folder too.
        EXPECT_EQ(key.readString("InstallPath"), h.installFolder().string());
        key.close();
    }
}

TEST(FirstStart, AWorkingInstallationFolderIsKept)
{
    // Another installation that has its packs stays the one the user chose.
    const auto other = std::filesystem::temp_directory_path() / ("tilegrove-other-" + std::to_string(::getpid()));
    // The packs are looked for in "Bin" below the installation folder, so filling that folder
    // makes this a complete installation.
    std::filesystem::create_directories(other / "Bin");
    for (const auto& pack : std::filesystem::directory_iterator(builtCardPacks()))
        linkOrCopy(pack.path(), other / "Bin" / pack.path().filename());
    {
        // The harness lives in a block of its own because the program works from the other folder,
        // which is removed after the block.
        Harness h({.prepare = [&](SettingsStore& store, const std::filesystem::path&) {
            RegistryKey key(store, settingsKey);
            key.writeString("InstallPath", other.string());
            key.close();
        }});
        ASSERT_TRUE(h.running());
        EXPECT_EQ(h.form().installPath, other.string());
    }
    std::filesystem::remove_all(other);
}

// Once the store has settings, nothing is filled in or corrected: the start names the faulty
// value, ends with exitStartFailed and leaves the store as it was.
TEST(FirstStart, AStoreWithSettingsKeepsTheRulesForRequiredValues)
{
    struct Case {
        const char* what;
        std::string leftOut;
        std::function<void(RegistryKey&)> damage;
        std::string named;
    };
    // "Set", "Pairs" and "Back" are not among the values of a first start, and the rows of the
    // stale-folder test run without them. They may be missing, but a wrong type still ends the
    // start, as it does for "Ani".
    const Case cases[] = {
        {"Ani missing", "Ani", {}, "Ani"},
        {"Ani as text", "", [](RegistryKey& key) { key.writeString("Ani", "1"); }, "Ani"},
        {"Set as text", "", [](RegistryKey& key) { key.writeString("Set", "3"); }, "Set"},
        {"Pairs as bytes", "", [](RegistryKey& key) { key.writeBinary("Pairs", std::vector<std::uint8_t>{1, 0, 0, 0}); }, "Pairs"},
        {"Back as text", "", [](RegistryKey& key) { key.writeString("Back", "120"); }, "Back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the harness because the prepare function fills it while the harness is
        // being constructed.
        std::string storeBefore;
        Harness h({.installerSettings = false, .prepare = [&](SettingsStore& store, const std::filesystem::path& install) {
                       writeValuesBut(store, c.leftOut, install.string());
                       if (c.damage) {
                           // The damage comes after the good values, so writing "Ani" as text
                           // replaces the number already there.
                           RegistryKey key(store, settingsKey);
                           c.damage(key);
                           key.close();
                       }
                       // The copy is taken last, when both keys are closed, so it holds exactly
                       // what the program finds at its start.
                       storeBefore = fileBytes(store.file());
                   }});
        ASSERT_TRUE(h.messageBoxShowing());
        ASSERT_EQ(h.messageBoxes().size(), 1u);
        // The quotes belong to the search: without them "Set" would also be found inside a longer
        // word such as "Settings".
        EXPECT_NE(h.messageBoxes()[0].text.find("\"" + c.named + "\""), std::string::npos) << h.messageBoxes()[0].text;
        h.dismissMessageBox();
        EXPECT_FALSE(h.running());
        EXPECT_EQ(h.exitCode(), exitStartFailed);
        // The start has to fail before the screen is touched, so that no display mode needs
        // restoring.
        EXPECT_TRUE(h.backend().displayModeChanges().empty());
        EXPECT_EQ(fileBytes(h.settingsFile()), storeBefore);
    }
}

} // namespace
} // namespace tg::test
