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
#include <sqlite3.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <stdexcept>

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

TEST(StoreRecovery, TheNoteOfASessionThatCouldNotSaveIsReadOnlyAsAFileAndOnlyItsFirstKilobytes)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path& note)> make;
        std::vector<std::string> says;
        const char* saysNot;
        bool removed;
    };
    const std::string reason = "disk I/O error (settings store /home/anna/.config/tilegrove/settings.db)";
    const Case cases[] = {
        {"a note of 10 MB",
         [&](const fs::path& note) { std::ofstream(note, std::ios::binary) << reason << std::string(10 << 20, 'x'); },
         {"The reason: " + reason + "xxxx", "x\u2026"}, nullptr, true},
        {"an empty note (the disk was full)", [](const fs::path& note) { std::ofstream{note}; },
         {"The reason was not recorded (the disk may have been full)."}, "The reason:", true},
        {"a folder", [](const fs::path& note) { fs::create_directory(note); }, {"folder", "Remove or rename the folder"},
         "The reason:", false},
#ifndef _WIN32
        {"a pipe", [](const fs::path& note) { ASSERT_EQ(::mkfifo(note.c_str(), 0600), 0); }, {"not a regular file"},
         "The reason:", true},
        {"a link to /dev/zero", [](const fs::path& note) { fs::create_symlink("/dev/zero", note); }, {"not a regular file"},
         "The reason:", true},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path note;
        Harness h({.prepare = [&](SettingsStore& store, const fs::path&) {
            note = unsavedSessionNote(store);
            c.make(note);
        }});
        ASSERT_TRUE(h.running()) << "the game starts";
        ASSERT_TRUE(h.messageBoxShowing());
        ASSERT_EQ(h.messageBoxes().size(), 1u);
        const std::string told = h.messageBoxes()[0].text;
        EXPECT_TRUE(contains(told, "last session could not be saved")) << told;
        for (const std::string& part : c.says)
            EXPECT_TRUE(contains(told, part)) << told;
        if (c.saysNot) {
            EXPECT_FALSE(contains(told, c.saysNot)) << told;
        }
        // A few kilobytes: a box a parent can read.
        EXPECT_LT(told.size(), 8192u);
        // What was not read is named.
        if (!c.removed || std::string(c.says[0]).find("not a regular file") != std::string::npos) {
            EXPECT_TRUE(contains(told, note.string())) << "which file: " << told;
        }
        EXPECT_EQ(fs::exists(fs::symlink_status(note)), !c.removed);
        h.dismissMessageBox();
        EXPECT_TRUE(h.running());
    }
}

#ifndef _WIN32
TEST(StoreRecovery, ANoteIsWrittenOnlyAsAFileOfItsOwn)
{
    const fs::path folder = makeTemporaryFolder("tg-note-");
    SettingsStore store(folder / "settings.db");
    const fs::path note = unsavedSessionNote(store);
    // A pipe nobody reads would hold the session's end for good.
    ASSERT_EQ(::mkfifo(note.c_str(), 0600), 0);
    noteUnsavedSession(store, "the disk is full");
    EXPECT_TRUE(fs::is_fifo(note));
    fs::remove(note);
    // A link would have the reason written over whatever it points to.
    const fs::path elsewhere = folder / "letter.txt";
    std::ofstream(elsewhere) << "Dear Anna";
    fs::create_symlink(elsewhere, note);
    noteUnsavedSession(store, "the disk is full");
    EXPECT_EQ(fileBytes(elsewhere), "Dear Anna");
    fs::remove(note);
    noteUnsavedSession(store, "the disk is full");
    EXPECT_EQ(fileBytes(note), "the disk is full");
    fs::remove_all(folder);
}
#endif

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

TEST(StoreRecovery, AStoreThatIsNoFileEndsTheStartSayingWhatToRename)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path& store)> make;
        const char* is;
    };
    const Case cases[] = {
        {"a folder", [](const fs::path& store) { fs::create_directory(store); }, "it is a folder"},
#ifndef _WIN32
        {"a pipe", [](const fs::path& store) { ASSERT_EQ(::mkfifo(store.c_str(), 0600), 0); }, "it is not a regular file"},
        {"a link to a device", [](const fs::path& store) { fs::create_symlink("/dev/zero", store); }, "it is not a regular file"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path file;
        Harness h({.prepare = [&](SettingsStore& store, const fs::path&) {
            file = store.file();
            fs::remove(file);
            c.make(file);
        }});
        ASSERT_TRUE(h.messageBoxShowing());
        ASSERT_EQ(h.messageBoxes().size(), 1u);
        const std::string told = h.messageBoxes()[0].text;
        EXPECT_TRUE(contains(told, "The settings store " + file.string() + " cannot be used: " + c.is)) << told;
        EXPECT_TRUE(contains(told, "rename or remove " + file.string())) << "what to do: " << told;
        EXPECT_TRUE(contains(told, "the next start then makes a fresh store")) << told;
        h.dismissMessageBox();
        EXPECT_FALSE(h.running());
        EXPECT_EQ(h.exitCode(), exitStartFailed);
        // Left as it was: it is not the game's to move.
        EXPECT_TRUE(fs::exists(fs::symlink_status(file)));
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(file)));
    }
}

fs::path journalOf(const fs::path& store)
{
    return fs::path(store) += "-journal";
}

// The store and its journal as a save cut off halfway leaves them: copied while
// a save too large for its page cache has written some of its pages into the
// file, the old ones being in the journal.
void copyCutOffSave(const fs::path& store, const fs::path& copy)
{
    sqlite3* db = nullptr;
    const bool saving = sqlite3_open_v2(store.string().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                        sqlite3_exec(db,
                                     "PRAGMA cache_size = 1; BEGIN IMMEDIATE; "
                                     "UPDATE key_values SET data = lower(data) || 'x' WHERE type = 1",
                                     nullptr, nullptr, nullptr) == SQLITE_OK;
    const std::string why = sqlite3_errmsg(db);
    if (saving) {
        // MinGW's copy_file refuses to overwrite, whatever its options say.
        fs::remove(copy);
        fs::remove(journalOf(copy));
        fs::copy_file(store, copy);
        fs::copy_file(journalOf(store), journalOf(copy));
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    if (!saving)
        throw std::runtime_error("Cannot start a save of " + store.string() + ": " + why);
}

// A store of the Hall of Fame and Sound Off, with the journal of a save cut off halfway.
void writeCutOffSave(SettingsStore& store)
{
    RegistryKey key(store, settingsKey);
    key.writeInteger("Sound", 0);
    key.close();
    fillHallOfFame(store);
    const fs::path whole = fs::path(store.file()) += ".whole";
    fs::copy_file(store.file(), whole);
    copyCutOffSave(whole, store.file());
    fs::remove(whole);
}

TEST(StoreRecovery, ADamagedStoreGoesAsideWithItsJournalAsFoundAndTheFreshStoreIsLeftAlone)
{
    std::string damaged;
    std::string journal;
    Harness h({.prepare = [&](SettingsStore& store, const fs::path&) {
        writeCutOffSave(store);
        // Rolling the journal back would not mend this: its header is not SQLite's.
        std::fstream out(store.file(), std::ios::binary | std::ios::in | std::ios::out);
        out << "Not a store here";
        out.close();
        damaged = fileBytes(store.file());
        journal = fileBytes(journalOf(store.file()));
    }});
    ASSERT_GT(journal.size(), 512u) << "a journal with pages in it";
    ASSERT_TRUE(h.running());
    ASSERT_TRUE(h.messageBoxShowing());
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(h.settingsFile().parent_path()))
        if (entry.path().filename().string().starts_with("settings.db.damaged-") && !entry.path().string().ends_with("-journal"))
            kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(fileBytes(kept[0]), damaged) << "the file as it was found, its journal not rolled into it";
    ASSERT_TRUE(fs::exists(journalOf(kept[0])));
    EXPECT_EQ(fileBytes(journalOf(kept[0])), journal);
    EXPECT_FALSE(fs::exists(fs::path(h.settingsFile()) += ".checking"));
    EXPECT_FALSE(fs::exists(journalOf(fs::path(h.settingsFile()) += ".checking")));
    h.dismissMessageBox();
    // The fresh store is a first start's, and stays one however it is opened next.
    EXPECT_TRUE(*h.state("TForm2.rbSoundOn").checked);
    h.quit();
    if (fs::exists(journalOf(h.settingsFile()))) {
        EXPECT_NE(fileBytes(journalOf(h.settingsFile())), journal) << "the old journal beside the fresh store";
    }
    SettingsStore fresh(h.settingsFile());
    EXPECT_NO_THROW(fresh.checkReadable());
    RegistryKey key(fresh, settingsKey, false);
    EXPECT_EQ(key.readInteger("Sound"), 1);
    EXPECT_EQ(key.readString("InstallPath"), h.installFolder().string());
    key.close();
}

TEST(StoreRecovery, ASoundStoreWithTheJournalOfACutOffSaveIsRolledBackAndKept)
{
    Harness h({.prepare = [&](SettingsStore& store, const fs::path&) { writeCutOffSave(store); }});
    ASSERT_TRUE(h.running());
    EXPECT_FALSE(h.messageBoxShowing()) << (h.messageBoxes().empty() ? "" : h.messageBoxes()[0].text);
    EXPECT_FALSE(*h.state("TForm2.rbSoundOn").checked) << "the values saved before the cut-off save";
    for (const auto& entry : fs::directory_iterator(h.settingsFile().parent_path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with("settings.db.")) << entry.path() << " is left";
    RegistryKey key(h.store(), std::string(settingsKey) + "\\HS", false);
    EXPECT_EQ(key.readString("Entry1"), std::string(100, 'B')) << "the Hall of Fame as before the cut-off save";
    key.close();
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
