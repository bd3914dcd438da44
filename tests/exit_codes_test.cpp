// How the program ends: 0 after a normal end, exitStartFailed after a start
// that failed, with the message on standard error where no window can show it.
#include "app/main_window.h"
#include "app/program.h"
#include "tests/harness.h"
#include "tests/portable.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>
#include <iterator>

namespace tg::test {
namespace {

// Each row builds its own harness, brings the program to an end in its own way and compares the
// exit code. Three rows end after a start that worked and give 0. The other five never get past
// the start and give exitStartFailed, even when the session's end and not a dismissal closes the
// message box.
TEST(ExitCodes, ANormalEndIsZeroAndAFailedStartIsNot)
{
    struct Case {
        const char* what;
        HarnessOptions options;
        std::function<void(Harness&)> end;
        int code;
    };
    // A damaged store is set aside and the game starts afresh (store_recovery_test.cpp);
    // one of a newer version is left alone, and the start ends.
    const auto newerStore = [](SettingsStore& store, const std::filesystem::path&) {
        // SQLite keeps user_version in the database file and gives it no meaning of its own, so
        // raising it to 2 changes the store's version and leaves the stored values as they were.
        sqlite3* db = nullptr;
        sqlite3_open(store.file().string().c_str(), &db);
        sqlite3_exec(db, "PRAGMA user_version = 2", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    };
    // The key must hold some values here: a key without any counts as a first start, which would
    // write "Ani" itself. "InstallPath" and "Sound" are enough to make this a store with settings
    // that lacks a required value.
    const auto dropAni = [](SettingsStore& store, const std::filesystem::path& install) {
        RegistryKey key(store, settingsKey);
        key.writeString("InstallPath", install.string());
        key.writeInteger("Sound", 1);
        key.close();
    };
    // The installer's settings stay in place for this row, so "Ani" is present and only its type
    // is wrong.
    const auto mistypeAni = [](SettingsStore& store, const std::filesystem::path&) {
        RegistryKey key(store, settingsKey);
        key.writeString("Ani", "yes");
        key.close();
    };
    // A failed ASSERT_TRUE leaves only this lambda, so the checks on the exit code in the loop
    // still run for that row.
    const auto dismiss = [](Harness& h) {
        ASSERT_TRUE(h.messageBoxShowing());
        h.dismissMessageBox();
    };
    // The close request needs "Keyboard" 0, because with 1 the program ignores it. The session's
    // end works with either value, so its rows leave the setting alone.
    const Case cases[] = {
        {"a close request", withValues({{"Keyboard", 0}}), [](Harness& h) { h.sendMessage(ui::MessageKind::Close); }, 0},
        {"the session's end", {}, [](Harness& h) { h.quit(); }, 0},
        {"the session's end during a message box",
         {.leaveOutPacks = {"Set2.zip"}},
         [](Harness& h) {
             // The start succeeds without Set2.zip because the harness begins with card set 1. One
             // step up then asks for set 2, and the message box comes from the running game, so
             // the code stays 0.
             h.click("imgGameOptions");
             h.click("imgSetUp");
             ASSERT_TRUE(h.messageBoxShowing());
             h.quit();
         },
         0},
        {"a store of a newer version", {.prepare = newerStore}, dismiss, exitStartFailed},
        {"a missing required value", {.installerSettings = false, .prepare = dropAni}, dismiss, exitStartFailed},
        {"a mistyped value", {.prepare = mistypeAni}, dismiss, exitStartFailed},
        {"no card backings", {.leaveOutPacks = {"BG.zip"}}, dismiss, exitStartFailed},
        {"the session's end during the start-up's message box", {.leaveOutPacks = {"BG.zip"}}, [](Harness& h) { h.quit(); },
         exitStartFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The start runs inside the constructor: a failed one already shows its message box when
        // the row's end function is called.
        Harness h(c.options);
        c.end(h);
        EXPECT_FALSE(h.running());
        EXPECT_EQ(h.exitCode(), c.code);
    }
}

std::string fileText(const std::filesystem::path& file)
{
    // A file that cannot be opened reads as an empty string, so a missing error file shows up as a
    // failed search for the message.
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ExitCodes, WithoutADisplayTheProgramSaysSoOnStandardErrorAndFails)
{
#ifdef _WIN32
    GTEST_SKIP() << "a Windows session always has a display: without one is an X11 and Wayland case";
#endif
    // The process number in the name keeps test runs at the same time out of each other's folders.
    const auto folder = std::filesystem::temp_directory_path() / ("tilegrove-nodisplay-" + std::to_string(processId()));
    std::filesystem::create_directories(folder);
    // Neither DISPLAY nor WAYLAND_DISPLAY is in this list. HOME and the XDG folders point into the
    // temporary folder, which is where the check for settings.db looks afterwards.
    const std::vector<std::string> env{"HOME=" + folder.string(), "XDG_CONFIG_HOME=" + (folder / "config").string(),
                                       "XDG_RUNTIME_DIR=" + folder.string(), "PATH=/usr/bin:/bin"};
    const int code = runChildProgram({.words = {TG_TILEGROVE_PATH}, .environment = env, .err = folder / "err"});
    EXPECT_EQ(code, exitStartFailed);
    const std::string said = fileText(folder / "err");
    EXPECT_NE(said.find("No display"), std::string::npos) << said;
    // Nothing was written for a start that could not show the game.
    EXPECT_FALSE(std::filesystem::exists(folder / "config" / "tilegrove" / "settings.db"));
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace tg::test
