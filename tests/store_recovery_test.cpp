// What a parent meets when the settings store fails: a session's end that
// cannot save, a store that is not a readable database, a value that stops
// the start. Nothing is lost, and every message says what happened and what to do.
#include "app/main_window.h"
#include "app/program.h"
#include "settings/store_recovery.h"
#include "tests/harness.h"
#include "tests/portable.h"
#include "tests/store_faults.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>

namespace tg::test {
namespace {

namespace fs = std::filesystem;

std::string fileBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A start on a copy of another run's store (and what lies beside it).
HarnessOptions onCopyOf(const fs::path& storeFile, HarnessOptions options = {})
{
    options.prepare = [storeFile](SettingsStore& store, const fs::path&) {
        copyFileOver(storeFile, store.file());
        const fs::path note = storeFile.string() + ".not-saved.txt";
        if (fs::exists(note))
            fs::copy_file(note, store.file().string() + ".not-saved.txt");
    };
    return options;
}

TEST(StoreRecovery, ASessionsEndThatCannotSaveEndsAtOnceAndTheNextStartTellsWhy)
{
    struct Case {
        const char* what;
        std::function<std::shared_ptr<void>(Harness&)> fault;
        const char* reason;
    };
    const Case cases[] = {
        {"the store held by another program",
         [](Harness& h) { return std::make_shared<HeldStore>(h.settingsFile()); }, "in use by another program"},
        {"the disk full", [](Harness&) { return std::make_shared<FullDisk>(); }, "the disk is full"},
        {"the store read-only", [](Harness& h) { return std::make_shared<ReadOnlyFile>(h.settingsFile()); }, "readonly"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        h.click("rbSix");
        const std::string before = fileBytes(h.settingsFile());
        {
            const auto fault = c.fault(h);
            if (std::string(c.what) == "the store read-only" &&
                static_cast<const ReadOnlyFile*>(fault.get())->writable())
                GTEST_SKIP() << "this system lets the test write a read-only file";
            h.quit();
            // Nobody is there to click OK: the program has ended, the keys and the screen given back.
            EXPECT_FALSE(h.running());
            EXPECT_EQ(h.exitCode(), 0);
            EXPECT_FALSE(h.systemKeys().locked());
            EXPECT_EQ(h.backend().displayModeChanges().back(), HeadlessBackend::screenMode);
            // The message went on record (standard error on the real screen) without a box.
            ASSERT_EQ(h.messageBoxes().size(), 1u);
            EXPECT_TRUE(contains(h.messageBoxes()[0].text, "not saved")) << h.messageBoxes()[0].text;
            EXPECT_TRUE(contains(h.messageBoxes()[0].text, c.reason)) << h.messageBoxes()[0].text;
        }
        EXPECT_EQ(fileBytes(h.settingsFile()), before) << "the old data is kept";

        Harness next(onCopyOf(h.settingsFile()));
        ASSERT_TRUE(next.running());
        ASSERT_TRUE(next.messageBoxShowing());
        const std::string told = next.messageBoxes().at(0).text;
        EXPECT_TRUE(contains(told, "last session could not be saved")) << told;
        EXPECT_TRUE(contains(told, c.reason)) << "why: " << told;
        EXPECT_TRUE(next.window("TForm1").visible()) << "the box shows over the game";
        next.dismissMessageBox();
        EXPECT_TRUE(next.running());
        EXPECT_FALSE(*next.state("rbSix").checked) << "the choices saved before";
        EXPECT_FALSE(fs::exists(unsavedSessionNote(next.store()))) << "told once";
        next.quit();
        Harness third(onCopyOf(next.settingsFile()));
        EXPECT_TRUE(third.messageBoxes().empty());
        EXPECT_TRUE(*third.state("rbTwo").checked);
    }
}

TEST(StoreRecovery, ASessionsEndThatSavesLeavesNoNote)
{
    Harness h;
    h.click("rbSix");
    h.quit();
    EXPECT_TRUE(h.messageBoxes().empty());
    EXPECT_FALSE(fs::exists(unsavedSessionNote(h.store())));
}

// A store with a Hall of Fame in it: several pages, so that half of it is a real file cut short.
void fillHallOfFame(SettingsStore& store)
{
    RegistryKey key(store, std::string(settingsKey) + "\\HS");
    for (int k = 0; k < 200; ++k)
        key.writeString("Entry" + std::to_string(k), std::string(100, static_cast<char>('A' + k % 26)));
    key.close();
}

TEST(StoreRecovery, AStoreThatIsNotAReadableDatabaseIsKeptAsideAndAFreshOneMade)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> damage;
        const char* reason;
    };
    const Case cases[] = {
        {"random bytes",
         [](const fs::path& file) {
             std::mt19937 random(21);
             std::string bytes(8192, '\0');
             for (char& byte : bytes)
                 byte = static_cast<char>(random());
             std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
         },
         "not an SQLite database"},
        {"cut in half", [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); }, "is damaged"},
        {"a page overwritten in the middle",
         [](const fs::path& file) {
             std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
             out.seekp(static_cast<std::streamoff>(fs::file_size(file) / 2));
             out << std::string(4096, '\x55');
         },
         "is damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string damaged;
        Harness h({.prepare = [&](SettingsStore& store, const fs::path&) {
            RegistryKey key(store, settingsKey);
            key.writeInteger("Sound", 0);
            key.close();
            fillHallOfFame(store);
            c.damage(store.file());
            damaged = fileBytes(store.file());
        }});
        ASSERT_TRUE(h.running()) << "the game starts";
        ASSERT_TRUE(h.messageBoxShowing());
        // The old file, byte for byte, beside the new one under a dated name.
        std::vector<fs::path> kept;
        for (const auto& entry : fs::directory_iterator(h.settingsFile().parent_path()))
            if (entry.path().filename().string().starts_with("settings.db.damaged-2023-11-1"))
                kept.push_back(entry.path());
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(fileBytes(kept[0]), damaged);
        const std::string told = h.messageBoxes().at(0).text;
        EXPECT_TRUE(contains(told, c.reason)) << told;
        EXPECT_TRUE(contains(told, kept[0].string())) << "where the old file went: " << told;
        EXPECT_TRUE(contains(told, "first start")) << told;
        h.dismissMessageBox();
        // A fresh store as at a first start: the installation's values.
        EXPECT_TRUE(h.running());
        EXPECT_TRUE(*h.state("TForm2.rbSoundOn").checked);
        RegistryKey key(h.store(), settingsKey, false);
        EXPECT_EQ(key.readInteger("Sound"), 1);
        EXPECT_EQ(key.readString("InstallPath"), h.installFolder().string());
        key.close();
    }
}

// The settings tool as installed, and how its command line quotes a word with blanks.
#ifdef _WIN32
const char* const kInstalledTgstore = "tgstore.exe";
constexpr char kQuote = '"';
#else
const char* const kInstalledTgstore = "tgstore";
constexpr char kQuote = '\'';
#endif
std::string quote(const std::string& word)
{
    return kQuote + word + kQuote;
}

// Runs a command line as a parent would paste it into a terminal; its exit status.
int runInShell(const std::string& line)
{
    // The system's shell: sh on Linux, cmd on Windows. cmd /c drops the first
    // and the last quote of a line that starts with one: quotes of its own keep the parent's.
#ifdef _WIN32
    return std::system(("\"" + line + "\"").c_str());
#else
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

TEST(StoreRecovery, AValueThatStopsTheStartSaysHowToMendItAndTheMendWorks)
{
    const std::string hallOfFame = std::string(settingsKey) + "\\HS";
    struct Case {
        const char* what;
        std::function<void(RegistryKey&)> spoil;
        const char* command;
    };
    const Case cases[] = {
        {"a required value missing", [](RegistryKey& key) { key.deleteValue("Ani"); }, "set 'Software\\Vantorel\\Tilegrove' 'Ani' dword 1"},
        {"a required value mistyped", [](RegistryKey& key) { key.writeString("Sound", "yes"); },
         "set 'Software\\Vantorel\\Tilegrove' 'Sound' dword 1"},
        {"a notice's value mistyped", [](RegistryKey& key) { key.writeString("WarningHelp", "0"); },
         "set 'Software\\Vantorel\\Tilegrove' 'WarningHelp' dword 1"},
        {"an optional value mistyped", [](RegistryKey& key) { key.writeString("Set", "three"); },
         "delete-value 'Software\\Vantorel\\Tilegrove' 'Set'"},
        {"a Hall of Fame time of the wrong size",
         [](RegistryKey& key) {
             RegistryKey hs(key, "HS");
             const std::uint8_t three[] = {1, 2, 3};
             hs.writeBinary("Pairs4Tim0", three);
             hs.close();
         },
         "delete-value 'Software\\Vantorel\\Tilegrove\\HS' 'Pairs4Tim0'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h({.prepare = [&](SettingsStore& store, const fs::path& install) {
            // tgstore installed beside the program, as the installation lays it out.
            fs::copy_file(TG_TGSTORE_PATH, install / kInstalledTgstore);
            RegistryKey key(store, settingsKey);
            c.spoil(key);
            key.close();
        }});
        ASSERT_TRUE(h.messageBoxShowing());
        const std::string told = h.messageBoxes().at(0).text;
        h.dismissMessageBox();
        EXPECT_FALSE(h.running());
        EXPECT_EQ(h.exitCode(), exitStartFailed) << "a value still ends the start";
        // The command, on a line of its own, with the installed tgstore and this store.
        const std::string start = "  " + quote((h.installFolder() / kInstalledTgstore).string()) + " --store " +
                                  quote(h.settingsFile().string()) + " ";
        const auto at = told.find(start);
        ASSERT_NE(at, std::string::npos) << told;
        const std::string line = told.substr(at, told.find('\n', at) - at);
        std::string command = c.command;
        std::replace(command.begin(), command.end(), '\'', kQuote);
        EXPECT_EQ(line, start + command);
        // The other way out: the settings folder, named.
        EXPECT_TRUE(contains(told, "deleting the folder " + h.settingsFile().parent_path().string())) << told;
        ASSERT_EQ(runInShell(line), 0) << line;
        Harness mended(onCopyOf(h.settingsFile()));
        EXPECT_TRUE(mended.running());
        EXPECT_TRUE(mended.messageBoxes().empty()) << mended.messageBoxes().at(0).text;
    }
}

} // namespace
} // namespace tg::test
