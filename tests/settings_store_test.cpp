/*
 * Exercises the settings store at two levels: in process through SettingsStore and RegistryKey,
 * and from outside by running the tgstore program as a child and checking its exit status and
 * output. The usual path is to write through one key, close it so that the changes are saved, then
 * open a second key with create set to false and read back; a key destroyed without close saves
 * nothing. Fixtures give a test its own temporary folder, so store files are not shared between
 * tests. Many error texts are compared whole, so rewording a message in the store or the tool
 * fails tests here. Direct SQLite calls build foreign or altered files and look at rows beneath
 * the store's own interface.
 */
#include "platform/error.h"
#include "platform/single_instance.h"
#include "settings/build_info.h"
#include "store/settings_store.h"
#include "tests/portable.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tg::RegistryKey;
using tg::SettingsStore;
using tg::SingleInstance;
using tg::StoreEditLock;
using tg::ValueType;
using Bytes = std::vector<std::uint8_t>;

// Three levels deep, so creating it also creates its two parents. The mixed case matters: tests
// open the same key in other spellings and expect this one back.
const std::string kKey = "Software\\Vantorel\\Tilegrove";

// A device every system has, for a store that is no file.
#ifdef _WIN32
const std::string kDevice = "NUL";
#else
// Tests also append "-journal" to this path, to see that SQLite was not let near the device and
// made no rollback journal beside it.
const std::string kDevice = "/dev/null";
#endif

// Owns a fresh folder for as long as it lives. Declare it before any store or key that works
// inside it: C++ destroys in reverse order, so the database is closed before its folder is
// removed, which Windows needs because it does not delete open files.
class TempDir {
public:
    TempDir()
    {
        path_ = tg::test::makeTemporaryFolder("tg-store-");
    }
    ~TempDir()
    {
        // The overload with an error code keeps a failed removal from throwing. Destructors are
        // noexcept by default, so an exception here would end the whole test program; instead the
        // folder just stays behind.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // A copy would own the same folder, and the first of the two to go would delete it under the
    // other.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Returns the file's exact bytes, for comparing a store before and after an action. A file that
// cannot be opened throws instead of reading as empty, so a comparison cannot pass by mistaking
// two missing files for two equal ones.
std::string readFile(const fs::path& file)
{
    // Binary mode matters on Windows, where text mode would translate line ends and stop at a
    // Ctrl-Z byte.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held; an empty string leaves a file of zero bytes, which the
// empty-file cases rely on. The folder must already exist, since an ofstream creates none.
void writeFile(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

// Runs `body` and returns the message of the tg::Error it throws.
std::string errorOf(const std::function<void()>& body)
{
    // An exception of another type is not caught here, so it leaves the test body and GoogleTest
    // reports it as a failure of its own.
    try {
        body();
    } catch (const tg::Error& error) {
        return error.what();
    }
    // ADD_FAILURE records the failure without leaving the function, so the caller goes on with an
    // empty message and its own comparison normally fails as well.
    ADD_FAILURE() << "no tg::Error was thrown";
    return {};
}

// Direct SQL, to build files the store did not write and to look under it.
std::string sql(const fs::path& file, const std::string& statements)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(file.string().c_str(), &db) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and that handle must still
        // be closed. Closing a null handle does nothing, so both outcomes are covered.
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + file.string());
    }
    std::string firstValue;
    // SQLite calls this once per result row. It captures nothing, because it has to convert to a
    // plain C function pointer; the string to fill arrives through the untyped first argument
    // instead.
    const auto keepFirst = [](void* target, int, char** values, char**) {
        auto& out = *static_cast<std::string*>(target);
        // Keeps the first value that is neither NULL nor empty, so later rows do not overwrite it.
        // SQL NULL arrives as a null pointer, which a std::string must not be assigned from.
        if (out.empty() && values[0] != nullptr)
            out = values[0];
        // Any other result would make sqlite3_exec stop with SQLITE_ABORT.
        return 0;
    };
    const int rc = sqlite3_exec(db, statements.c_str(), keepFirst, &firstValue, nullptr);
    // Copied before the connection is closed, because the text belongs to the connection and is
    // gone afterwards.
    const std::string message = sqlite3_errmsg(db);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw std::runtime_error(file.string() + ": " + message);
    return firstValue;
}

// The ending that many expected messages share. It is built from the path as the test passed it to
// the store, so those messages must show the path in that same form.
std::string storeSuffix(const fs::path& file)
{
    return " (settings store " + file.string() + ")";
}

// The order of the members is part of the design: file is computed from dir and store from file,
// and they are destroyed the other way round. Constructing the store makes no file yet; that
// happens when a test first opens a key that may be created.
class SettingsStoreTest : public ::testing::Test {
protected:
    TempDir dir;
    fs::path file = dir.path() / "settings.db";
    SettingsStore store{file};
};

TEST_F(SettingsStoreTest, ValuesKeepTheirTypeAndContentAcrossSaves)
{
    // Zero bytes inside and at the end, and 0xff, would be lost or changed if binary data were
    // handled as text anywhere on the way.
    const Bytes board = {0x00, 0xff, 0x10, 0x00};
    {
        RegistryKey key(store, kKey);
        key.writeInteger("Zero", 0);
        key.writeInteger("Negative", -1);
        key.writeInteger("Lowest", INT32_MIN);
        key.writeInteger("Highest", INT32_MAX);
        key.writeInteger("Seven", 7);
        key.writeBool("On", true);
        key.writeBool("Off", false);
        key.writeBinary("Board", board);
        key.writeBinary("NoBytes", {});
        key.writeString("Name", "Zoë 🦊");
        key.writeString("NoText", "");
        key.writeString("Pictures", "%HOME%/Pictures", ValueType::ExpandString);
        key.close();
    }
    RegistryKey key(store, kKey, false);
    EXPECT_EQ(key.readInteger("Zero"), 0);
    EXPECT_EQ(key.readInteger("Negative"), -1);
    EXPECT_EQ(key.readInteger("Lowest"), INT32_MIN);
    EXPECT_EQ(key.readInteger("Highest"), INT32_MAX);
    // A number does not have to be 1 to read as true: 7 does too.
    EXPECT_TRUE(key.readBool("Seven"));
    EXPECT_TRUE(key.readBool("On"));
    EXPECT_FALSE(key.readBool("Off"));
    // Booleans have no type of their own. They are stored as DWord, so readInteger gives 1 and 0
    // for them, and the type table below expects DWord for "On".
    EXPECT_EQ(key.readInteger("On"), 1);
    EXPECT_EQ(key.readInteger("Off"), 0);
    EXPECT_EQ(key.readBinary("Board"), board);
    EXPECT_EQ(key.readBinary("NoBytes"), Bytes());
    EXPECT_EQ(key.readString("Name"), "Zoë 🦊");
    EXPECT_EQ(key.readString("NoText"), "");
    EXPECT_EQ(key.readString("Pictures"), "%HOME%/Pictures");

    const struct {
        const char* name;
        ValueType type;
    } types[] = {{"Zero", ValueType::DWord},        {"On", ValueType::DWord},
                 {"Board", ValueType::Binary},      {"NoBytes", ValueType::Binary},
                 {"Name", ValueType::String},       {"NoText", ValueType::String},
                 {"Pictures", ValueType::ExpandString}};
    for (const auto& expected : types) {
        // Empty binary data and empty text are values that exist and keep different types, so
        // neither may be stored as a missing value.
        EXPECT_TRUE(key.valueExists(expected.name)) << expected.name;
        EXPECT_EQ(key.valueType(expected.name), expected.type) << expected.name;
    }
}

// Writes one name three times with three types inside a single unsaved key. Reads through that key
// see the newest write at once, and the single entry in valueNames shows that the old value was
// replaced and not kept beside the new one.
TEST_F(SettingsStoreTest, WritingAgainReplacesValueAndType)
{
    RegistryKey key(store, kKey);
    key.writeInteger("Ani", 1);
    key.writeString("Ani", "one");
    EXPECT_EQ(key.valueType("Ani"), ValueType::String);
    EXPECT_EQ(key.readString("Ani"), "one");
    key.writeBinary("Ani", Bytes{1});
    EXPECT_EQ(key.readBinary("Ani"), Bytes{1});
    EXPECT_EQ(key.valueNames(), std::vector<std::string>{"Ani"});
}

TEST_F(SettingsStoreTest, ReadingAnotherTypeNamesTheValueAndBothKinds)
{
    {
        RegistryKey key(store, kKey);
        key.writeInteger("Count", 3);
        key.writeString("Name", "Anna");
        key.writeString("Pictures", "%HOME%", ValueType::ExpandString);
        key.writeBinary("Board", Bytes{1, 2});
        key.close();
    }
    RegistryKey key(store, kKey, false);
    // The readers capture key by reference, so this table must not outlive it. They all run on the
    // one open key, which also shows that a failed read leaves it usable. String and ExpandString
    // are both called "text" in the messages.
    const struct {
        std::function<void()> read;
        std::string message;
    } cases[] = {
        {[&] { key.readString("Count"); }, "\"Count\" of " + kKey + " holds a number where text is expected"},
        {[&] { key.readBinary("Count"); }, "\"Count\" of " + kKey + " holds a number where binary data is expected"},
        {[&] { key.readInteger("Name"); }, "\"Name\" of " + kKey + " holds text where a number is expected"},
        {[&] { key.readBool("Pictures"); }, "\"Pictures\" of " + kKey + " holds text where a number is expected"},
        {[&] { key.readBinary("Name"); }, "\"Name\" of " + kKey + " holds text where binary data is expected"},
        {[&] { key.readString("Board"); }, "\"Board\" of " + kKey + " holds binary data where text is expected"},
        {[&] { key.readInteger("Board"); }, "\"Board\" of " + kKey + " holds binary data where a number is expected"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(c.read), "The setting " + c.message + storeSuffix(file));
}

TEST_F(SettingsStoreTest, ReadingAMissingValueNamesItsKeyAndFile)
{
    RegistryKey key(store, kKey);
    const std::string expected = "The setting \"Ani\" of " + kKey + " is missing" + storeSuffix(file);
    // The four typed readers throw the same message for a missing value, while valueExists and
    // valueType answer without throwing.
    EXPECT_EQ(errorOf([&] { key.readInteger("Ani"); }), expected);
    EXPECT_EQ(errorOf([&] { key.readBool("Ani"); }), expected);
    EXPECT_EQ(errorOf([&] { key.readBinary("Ani"); }), expected);
    EXPECT_EQ(errorOf([&] { key.readString("Ani"); }), expected);
    EXPECT_FALSE(key.valueExists("Ani"));
    EXPECT_EQ(key.valueType("Ani"), std::nullopt);
}

// The second argument of readBinary demands an exact size; nothing is padded or cut. Four stored
// bytes pass for 4 and throw for 16, and an empty value passes for 0 and throws for 1, so zero is
// a real size here and not a sign for "any".
TEST_F(SettingsStoreTest, BinaryOfARequiredSize)
{
    RegistryKey key(store, kKey);
    key.writeBinary("Board", Bytes{1, 2, 3, 4});
    key.writeBinary("Nothing", {});
    EXPECT_EQ(key.readBinary("Board", 4), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(key.readBinary("Nothing", 0), Bytes());
    EXPECT_EQ(errorOf([&] { key.readBinary("Board", 16); }),
              "The setting \"Board\" of " + kKey + " holds 4 bytes where 16 are expected" + storeSuffix(file));
    EXPECT_EQ(errorOf([&] { key.readBinary("Nothing", 1); }),
              "The setting \"Nothing\" of " + kKey + " holds 0 bytes where 1 are expected" + storeSuffix(file));
}

TEST_F(SettingsStoreTest, StringsEndAtTheirFirstZeroCharacter)
{
    using namespace std::string_literals;
    // The s suffix keeps the characters after an embedded zero: "ab\0cd"s has five characters,
    // whereas a plain literal turned into a string would end after "ab" and the case would prove
    // nothing. Reading gives "ab", and a text that begins with a zero reads as empty.
    const struct {
        std::string stored;
        std::string read;
    } cases[] = {{"ab\0cd"s, "ab"}, {"\0after"s, ""}, {"whole"s, "whole"}, {"two\0\0zeros\0"s, "two"}};
    RegistryKey key(store, kKey);
    for (ValueType type : {ValueType::String, ValueType::ExpandString}) {
        for (const auto& c : cases) {
            key.writeString("Text", c.stored, type);
            EXPECT_EQ(key.readString("Text"), c.read);
        }
    }
}

TEST_F(SettingsStoreTest, NamesIgnoreCaseAndKeepTheirFirstSpelling)
{
    {
        RegistryKey key(store, kKey);
        key.writeInteger("Ani", 1);
        key.writeInteger("b", 2);
        key.writeInteger("C", 3);
        key.close();
    }
    {
        RegistryKey key(store, "SOFTWARE\\vantorel\\tileGROVE", false);
        // path() gives the spelling under which the key was created, not the one used to open it.
        EXPECT_EQ(key.path(), kKey);
        EXPECT_EQ(key.readInteger("aNI"), 1);
        // Opening without create only refuses to make a missing key. The key can still be written,
        // and close saves the change, as the final read of 4 shows.
        key.writeInteger("ANI", 4);
        EXPECT_EQ(key.valueNames(), (std::vector<std::string>{"Ani", "b", "C"}));
        key.close();
    }
    {
        // Creating a key below existing ones takes over their spelling, so "software\VANTOREL"
        // becomes "Software\Vantorel", and only the new last name keeps the spelling given here.
        RegistryKey key(store, "software\\VANTOREL\\Anna", true);
        EXPECT_EQ(key.path(), "Software\\Vantorel\\Anna");
        key.close();
    }
    RegistryKey key(store, "Software\\Vantorel", false);
    EXPECT_EQ(key.subkeyNames(), (std::vector<std::string>{"Anna", "Tilegrove"}));
    key.close();
    RegistryKey tilegrove(store, kKey, false);
    EXPECT_EQ(tilegrove.readInteger("Ani"), 4);
}

TEST_F(SettingsStoreTest, OpeningWithoutCreateWritesNothing)
{
    // Two missing folders lie above this file, so the check below can tell whether the failed
    // opens created even a folder.
    const fs::path nested = dir.path() / "config" / "tilegrove" / "settings.db";
    SettingsStore unmade(nested);
    EXPECT_EQ(errorOf([&] { RegistryKey key(unmade, kKey, false); }),
              "The settings key " + kKey + " is missing" + storeSuffix(nested));
    // The empty path names the top of the store instead of a key in it, hence the different
    // message.
    EXPECT_EQ(errorOf([&] { RegistryKey key(unmade, "", false); }),
              "The settings store " + nested.string() + " holds no settings yet");
    EXPECT_FALSE(fs::exists(dir.path() / "config"));

    {
        RegistryKey key(store, "Software\\Vantorel");
        key.writeInteger("Ani", 1);
        key.close();
    }
    const std::string before = readFile(file);
    EXPECT_EQ(errorOf([&] { RegistryKey key(store, kKey + "\\Players", false); }),
              "The settings key " + kKey + "\\Players is missing" + storeSuffix(file));
    {
        RegistryKey key(store, "Software\\Vantorel", false);
        EXPECT_EQ(key.readInteger("Ani"), 1);
        key.close();
    }
    // Compares the bytes after one failed open and one open that only read before close. Neither
    // may write, so close must not touch the file when nothing was changed.
    EXPECT_EQ(readFile(file), before);
}

TEST(SettingsKeyPath, EmptyNamesBetweenBackslashesAreRejected)
{
    TempDir dir;
    SettingsStore store(dir.path() / "settings.db");
    // The last case is a single backslash, which separates two empty names. These opens may create
    // the key, so the missing file at the end shows that the path is checked before anything is
    // made on disk.
    for (const std::string path : {"\\Software", "Software\\", "Software\\\\Vantorel", "\\"}) {
        EXPECT_EQ(errorOf([&] { RegistryKey key(store, path); }),
                  "The settings key path \"" + path + "\" is not valid: it has an empty name between backslashes");
    }
    EXPECT_FALSE(fs::exists(store.file()));
}

TEST(SettingsKeyPath, DepthAndLengthAreBounded)
{
    TempDir dir;
    SettingsStore store(dir.path() / "settings.db");
    // Joins equal names with backslashes: pathOf(3, 2) gives "kk\kk\kk", which is 3 * 2 characters
    // plus 2 separators, 8 in all.
    const auto pathOf = [](std::size_t levels, std::size_t nameLength) {
        std::string path;
        for (std::size_t i = 0; i < levels; ++i)
            path += (i == 0 ? "" : "\\") + std::string(nameLength, 'k');
        return path;
    };
    // 32 levels of 15 characters: 511 characters in all.
    const std::string deepest = pathOf(32, 15);
    // Each path sits on a limit: this one has the full 512 characters in one level, and
    // deepestShort has the full 32 levels in only 63 characters. Together with deepest they show
    // that both limits are inclusive.
    const std::string longest = pathOf(1, 512);
    const std::string deepestShort = pathOf(32, 1);
    for (const std::string& path : {deepest, longest, deepestShort}) {
        RegistryKey key(store, path);
        key.writeInteger("Ani", 1);
        key.close();
    }
    const std::string before = readFile(store.file());
    // Each rejected path breaks one limit alone, so the message can be attributed: 33 one-letter
    // levels are only 65 characters long, and the 513-character path has a single level.
    EXPECT_NE(errorOf([&] { RegistryKey key(store, pathOf(33, 1)); }).find("is too deep: more than 32 levels"),
              std::string::npos);
    EXPECT_NE(errorOf([&] { RegistryKey key(store, pathOf(1, 513)); })
                  .find("is too long: 513 characters where at most 512 are allowed"),
              std::string::npos);
    // Below a key, the whole path counts.
    RegistryKey key(store, deepestShort);
    // The parent already has 32 levels, so a single further name makes 33. A check of the relative
    // path alone would let it through.
    EXPECT_NE(errorOf([&] { RegistryKey below(key, "one"); }).find("is too deep"), std::string::npos);
    EXPECT_NE(errorOf([&] { key.deleteKey(pathOf(40, 1)); }).find("is too deep"), std::string::npos);
    key.close();
    EXPECT_EQ(readFile(store.file()), before);
}

TEST_F(SettingsStoreTest, DeleteValueRemovesOneValue)
{
    {
        RegistryKey key(store, kKey);
        key.writeInteger("Ani", 1);
        key.writeInteger("Sound", 0);
        key.close();
    }
    RegistryKey key(store, kKey);
    // The result tells whether there was a value to delete. Case is ignored, so "ANI" removes
    // "Ani", and the second call finds nothing and returns false.
    EXPECT_TRUE(key.deleteValue("ANI"));
    EXPECT_FALSE(key.deleteValue("Ani"));
    EXPECT_FALSE(key.valueExists("Ani"));
    EXPECT_TRUE(key.valueExists("Sound"));
    key.close();
}

TEST_F(SettingsStoreTest, DeleteKeyRemovesEverythingBelowIt)
{
    {
        // The three keys are closed one after another because a store refuses a second key while
        // one is open.
        RegistryKey anna(store, kKey + "\\Players\\Anna");
        anna.writeString("Name", "Anna");
        anna.close();
        RegistryKey scores(store, kKey + "\\Players\\Ben\\Scores");
        scores.writeInteger("Best", 12);
        scores.close();
        RegistryKey sound(store, kKey + "\\Sound");
        sound.writeBool("On", true);
        sound.close();
    }
    {
        RegistryKey key(store, kKey);
        EXPECT_TRUE(key.deleteKey("PLAYERS"));
        EXPECT_FALSE(key.deleteKey("Players"));
        // A missing key below an existing one is an ordinary false, and "Sound" itself must
        // survive the attempt.
        EXPECT_FALSE(key.deleteKey("Sound\\Missing"));
        EXPECT_EQ(key.subkeyNames(), std::vector<std::string>{"Sound"});
        // An empty name would mean the open key itself, so it is an error and not a false.
        EXPECT_EQ(errorOf([&] { key.deleteKey(""); }),
                  "No key below " + kKey + " was named to delete" + storeSuffix(file));
        key.close();
    }
    EXPECT_EQ(errorOf([&] { RegistryKey key(store, kKey + "\\Players\\Anna", false); }),
              "The settings key " + kKey + "\\Players\\Anna is missing" + storeSuffix(file));
    // Only the sound setting is left in the file: no rows of the deleted keys linger.
    EXPECT_EQ(sql(file, "SELECT count(*) FROM key_values"), "1");

    // Making the key again at the same path must give an empty one; old values or subkeys showing
    // up here would mean that the deletion left rows that are found again by path.
    RegistryKey recreated(store, kKey + "\\Players\\Anna");
    EXPECT_TRUE(recreated.valueNames().empty());
    EXPECT_TRUE(recreated.subkeyNames().empty());
}

// Tries three ways to abandon a save after a first good one: a key left without close, a new key
// left without close, and an exception between two writes. In each case the store must look as it
// did after the first save.
TEST_F(SettingsStoreTest, ASaveIsAllOrNothing)
{
    {
        RegistryKey key(store, kKey);
        key.writeInteger("Ani", 1);
        key.close();
    }
    {
        RegistryKey key(store, kKey);
        key.writeInteger("Ani", 2);
        key.writeString("Name", "Anna");
    } // destroyed without close
    {
        RegistryKey other(store, "Software\\Other");
        other.writeInteger("Seen", 1);
    }
    // The exception destroys key during unwinding, before close is reached, so the 3 written a
    // moment earlier is dropped like any other unsaved change.
    EXPECT_THROW(
        {
            RegistryKey key(store, kKey);
            key.writeInteger("Ani", 3);
            key.deleteKey("Nothing");
            key.readString("Ani"); // a number, so this throws halfway through the save
            key.writeInteger("Later", 1);
            key.close();
        },
        tg::Error);

    RegistryKey key(store, kKey, false);
    // The value is from the first save; 2 or 3 here would mean that an abandoned write reached the
    // file.
    EXPECT_EQ(key.readInteger("Ani"), 1);
    EXPECT_EQ(key.valueNames(), std::vector<std::string>{"Ani"});
    key.close();
    // An unsaved key leaves no trace either: "Software\Other" was created by its constructor but
    // is missing again after the rollback.
    EXPECT_THROW(RegistryKey(store, "Software\\Other", false), tg::Error);
}

TEST_F(SettingsStoreTest, CloseIsIdempotentAndEndsTheKey)
{
    RegistryKey key(store, kKey);
    key.writeInteger("Ani", 1);
    key.close();
    // A second close must do nothing, while reading, writing or listing afterwards throws.
    key.close();
    const std::string closed = "The settings key " + kKey + " was already closed" + storeSuffix(file);
    EXPECT_EQ(errorOf([&] { key.readInteger("Ani"); }), closed);
    EXPECT_EQ(errorOf([&] { key.writeInteger("Ani", 2); }), closed);
    EXPECT_EQ(errorOf([&] { key.subkeyNames(); }), closed);
    // The closed key object still exists here. Opening another one works because close, not
    // destruction, frees the store, and the value 1 shows that the refused write of 2 had no
    // effect.
    RegistryKey reopened(store, kKey, false);
    EXPECT_EQ(reopened.readInteger("Ani"), 1);
}

TEST_F(SettingsStoreTest, OneKeyOfAStoreIsOpenAtATime)
{
    // Held in an optional so that the test can destroy the key at a chosen moment, separately from
    // closing it.
    std::optional<RegistryKey> first(std::in_place, store, kKey);
    // The path asked for differs from the open one and is still refused: the limit belongs to the
    // store object, not to a single key.
    EXPECT_EQ(errorOf([&] { RegistryKey second(store, "Software"); }),
              "The settings key Software cannot be opened while another key of the same store is open" +
                  storeSuffix(file));
    first->close();
    { RegistryKey second(store, "Software"); }
    // By now one key was destroyed without close and this one after it. Neither may leave the
    // store marked as taken, or the third key could not open.
    first.reset();
    RegistryKey third(store, "Software");
    third.close();
}

TEST(SettingsStoreSharing, ASecondWriterWaitsForTheFirstAndBothSave)
{
    TempDir dir;
    const fs::path file = dir.path() / "settings.db";
    // Two store objects on one file behave towards each other like two programs. With a single
    // object the second key would be refused at once instead of waiting.
    SettingsStore mine(file);
    SettingsStore theirs(file);

    RegistryKey key(mine, kKey);
    key.writeInteger("Mine", 1);
    std::atomic<bool> firstSaved = false;
    // An exception that leaves a thread's function ends the program, so it is carried over and
    // thrown again in the test's own thread after the join.
    std::exception_ptr failure;
    bool waited = false;
    std::thread other([&] {
        try {
            RegistryKey theirKey(theirs, kKey);
            // Read right after the constructor returns. It is true only if the constructor did not
            // get through before the first key was about to close, which is how the waiting is
            // observed.
            waited = firstSaved;
            theirKey.writeInteger("Theirs", 2);
            theirKey.close();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    // Gives the other thread time to reach its constructor and block there. The pause has to stay
    // well below the five seconds after which a waiting store gives up.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Must come before close. Set afterwards, the other thread could open its key in between, read
    // false and fail the test although it had waited.
    firstSaved = true;
    key.close();
    other.join();
    if (failure)
        std::rethrow_exception(failure);
    EXPECT_TRUE(waited);

    RegistryKey check(mine, kKey, false);
    EXPECT_EQ(check.readInteger("Mine"), 1);
    // Both values must be there: the second writer has to build on what the first one saved and
    // not on what it saw before waiting.
    EXPECT_EQ(check.readInteger("Theirs"), 2);
    check.close();
    EXPECT_EQ(sql(file, "PRAGMA integrity_check"), "ok");
}

TEST(SettingsStoreSharing, AStoreHeldTooLongIsReportedAsInUse)
{
    TempDir dir;
    const fs::path file = dir.path() / "settings.db";
    SettingsStore mine(file);
    SettingsStore theirs(file);
    RegistryKey key(mine, kKey);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(errorOf([&] { RegistryKey theirKey(theirs, kKey); }),
              "The settings store " + file.string() +
                  " is in use by another program (perhaps another copy of Tilegrove) and stayed busy for 5 seconds");
    // The bound lies a second below the stated five to allow for coarse waiting. It is there to
    // catch a store that gives up at once; the test itself takes about as long as the full wait.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
}

// Files that are not a store of this version: opening one reports it by name
// and changes none of its bytes, whether or not the key may be created.
TEST(SettingsStoreFiles, AFileThatIsNotAStoreIsReportedAndLeftAsItWas)
{
    // The key is closed and both objects are gone when this returns, so no lock is left in the way
    // when a case alters the file with direct SQL.
    const auto makeStore = [](const fs::path& file) {
        SettingsStore store(file);
        RegistryKey key(store, kKey);
        key.writeInteger("Ani", 1);
        key.close();
    };
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
        std::string message; // after the file name
    } cases[] = {
        {"text", [](const fs::path& f) { writeFile(f, "These are not settings.\n"); },
         " is not a Tilegrove settings store: it is not an SQLite database"},
        {"binary noise",
         [](const fs::path& f) {
             // Repeatable noise: the bytes start 11, 48, 85, and because 37 is odd all 256 values
             // occur before the pattern repeats. The file therefore does not begin with the header
             // text of an SQLite database.
             std::string noise(8192, '\0');
             for (std::size_t i = 0; i < noise.size(); ++i)
                 noise[i] = static_cast<char>((i * 37 + 11) & 0xff);
             writeFile(f, noise);
         },
         " is not a Tilegrove settings store: it is not an SQLite database"},
        {"another program's database",
         [](const fs::path& f) { sql(f, "CREATE TABLE photos (id INTEGER PRIMARY KEY, path TEXT); "
                                       "INSERT INTO photos (path) VALUES ('beach.jpg')"); },
         " is not a Tilegrove settings store: it is a database of another program"},
        {"store with altered tables",
         [&](const fs::path& f) {
             makeStore(f);
             sql(f, "ALTER TABLE key_values ADD COLUMN note TEXT");
         },
         " is damaged: its tables are not the ones Tilegrove makes"},
        {"store with unknown version",
         [&](const fs::path& f) {
             makeStore(f);
             // user_version is a number that SQLite keeps in the file header for the application's
             // own use. The tables stay as they were, so this case is decided by the version
             // alone.
             sql(f, "PRAGMA user_version = 7");
         },
         " was written by a newer version of Tilegrove (store version 7; this version reads 1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path file = dir.path() / "settings.db";
        c.make(file);
        const std::string before = readFile(file);
        SettingsStore store(file);
        // Being allowed to create must not lead the store to add its tables to a foreign database
        // or to overwrite an unreadable file.
        for (bool create : {true, false}) {
            const std::string message = errorOf([&] { RegistryKey key(store, kKey, create); });
            // Searches from the file name on, because the words before it are not part of the
            // table.
            EXPECT_NE(message.find(file.string() + c.message), std::string::npos) << message;
        }
        EXPECT_EQ(readFile(file), before);
        // Counts the folder's entries: the file must be alone, with no journal or other side file
        // left by the attempt.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    }
}

TEST(SettingsStoreFiles, AnEmptyFileBecomesAStore)
{
    TempDir dir;
    const fs::path file = dir.path() / "settings.db";
    writeFile(file, "");
    SettingsStore store(file);
    // Zero bytes count as a store not made yet. Without create that is an error and the file must
    // stay empty; with create the same file is filled in below.
    EXPECT_THROW(RegistryKey(store, kKey, false), tg::Error);
    EXPECT_EQ(fs::file_size(file), 0u);
    {
        RegistryKey key(store, kKey);
        key.writeInteger("Ani", 1);
        key.close();
    }
    RegistryKey key(store, kKey, false);
    EXPECT_EQ(key.readInteger("Ani"), 1);
}

TEST(SettingsStoreFiles, MissingFoldersAreCreated)
{
    TempDir dir;
    const fs::path file = dir.path() / "config" / "tilegrove" / "settings.db";
    SettingsStore store(file);
    RegistryKey key(store, kKey);
    key.writeInteger("Ani", 1);
    key.close();
    EXPECT_TRUE(fs::is_regular_file(file));
}

TEST(SettingsStoreFiles, AStoreThatCannotBeOpenedIsNamed)
{
    TempDir dir;
    const fs::path folder = dir.path() / "settings.db";
    fs::create_directory(folder);
    SettingsStore isFolder(folder);
    const std::string message = errorOf([&] { RegistryKey key(isFolder, kKey); });
    // rfind with position 0 can match only at the start, so this tests for a prefix. The reason
    // after the colon is left out of the comparison.
    EXPECT_EQ(message.rfind("The settings store " + folder.string() + " cannot be opened: ", 0), 0u) << message;

    const fs::path blocker = dir.path() / "blocker";
    // A regular file in the place of a parent folder makes creating the folder fail whatever
    // rights the tests run with.
    writeFile(blocker, "a file where a folder should be");
    SettingsStore underFile(blocker / "tilegrove" / "settings.db");
    const std::string folderMessage = errorOf([&] { RegistryKey key(underFile, kKey); });
    EXPECT_EQ(folderMessage.rfind("Cannot create the folder " + (blocker / "tilegrove").string() +
                                      " for the settings store: ", 0), 0u) << folderMessage;
}

TEST(SettingsStoreFiles, OnlyARegularFileIsOpenedNeverADevice)
{
    // Remembered first, so that a file which was there before the test is not taken for one made
    // by it.
    const bool journalBefore = fs::exists(kDevice + "-journal");
    SettingsStore device(kDevice);
    for (bool create : {true, false}) {
        EXPECT_EQ(errorOf([&] { RegistryKey key(device, kKey, create); }),
                  "The settings store " + kDevice + " cannot be opened: it is not a regular file (a device, a pipe or a socket)");
    }
    EXPECT_EQ(errorOf([&] { device.checkReadable(); }),
              "The settings store " + kDevice + " cannot be opened: it is not a regular file (a device, a pipe or a socket)");
    if (!journalBefore) {
        EXPECT_FALSE(fs::exists(kDevice + "-journal"));
    }
}

TEST(SettingsStoreFiles, ACheckTellsADamagedStoreFromOneThatCannotBeUsedNow)
{
    const auto makeStore = [](const fs::path& file) {
        SettingsStore store(file);
        RegistryKey key(store, kKey + "\\HS");
        // 200 texts of 100 characters are 20,000 characters of content, so cutting the file in
        // half later removes real data.
        for (int i = 0; i < 200; ++i)
            key.writeString("Entry" + std::to_string(i), std::string(100, 'x'));
        key.close();
    };
    // Separates damage from other refusals. A foreign database and a store of a newer version are
    // intact files, so they must not be reported as damaged; a missing or empty file counts as
    // readable.
    enum class Verdict { Readable, Damaged, OtherError };
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
        Verdict verdict;
    } cases[] = {
        {"no file", [](const fs::path&) {}, Verdict::Readable},
        {"an empty file", [](const fs::path& f) { writeFile(f, ""); }, Verdict::Readable},
        {"a store", makeStore, Verdict::Readable},
        {"random bytes",
         [](const fs::path& f) {
             std::string noise(8192, '\0');
             for (std::size_t i = 0; i < noise.size(); ++i)
                 noise[i] = static_cast<char>((i * 37 + 11) & 0xff);
             writeFile(f, noise);
         },
         Verdict::Damaged},
        {"a store cut in half",
         [&](const fs::path& f) {
             makeStore(f);
             fs::resize_file(f, fs::file_size(f) / 2);
         },
         Verdict::Damaged},
        {"a store with altered tables",
         [&](const fs::path& f) {
             makeStore(f);
             sql(f, "ALTER TABLE key_values ADD COLUMN note TEXT");
         },
         Verdict::Damaged},
        {"another program's database", [](const fs::path& f) { sql(f, "CREATE TABLE photos (id INTEGER PRIMARY KEY)"); },
         Verdict::OtherError},
        {"a store of a newer version",
         [&](const fs::path& f) {
             makeStore(f);
             sql(f, "PRAGMA user_version = 7");
         },
         Verdict::OtherError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path file = dir.path() / "settings.db";
        c.make(file);
        // The text "(none)" stands for an absent file, so the comparison after the check also
        // fails if checkReadable creates one.
        const std::string before = fs::exists(file) ? readFile(file) : std::string("(none)");
        SettingsStore store(file);
        Verdict verdict = Verdict::Readable;
        try {
            store.checkReadable();
        } catch (const tg::DamagedStoreError& error) {
            // This handler has to stay ahead of the one for tg::Error: handlers are tried in
            // order, and a general one placed first would also take errors derived from it.
            verdict = Verdict::Damaged;
            EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
        } catch (const tg::Error&) {
            verdict = Verdict::OtherError;
        }
        EXPECT_EQ(verdict, c.verdict);
        EXPECT_EQ(fs::exists(file) ? readFile(file) : std::string("(none)"), before) << "the check changes nothing";
        // One entry if the case made a file and none otherwise, so the check may not leave a
        // journal behind either.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), fs::exists(file) ? 1 : 0);
    }
}

// Changes one variable of the test process and puts it back on destruction, even when a test ends
// by an exception. Unset and empty are kept apart: nullopt removes the variable, "" sets it to an
// empty value.
class EnvironmentVariable {
public:
    explicit EnvironmentVariable(const char* name) : name_(name)
    {
        // The value is copied at once, since the pointer from getenv may become invalid when the
        // environment changes.
        if (const char* value = std::getenv(name))
            saved_ = value;
    }
    ~EnvironmentVariable() { set(saved_); }
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;
    void set(const std::optional<std::string>& value)
    {
        if (value)
            tg::test::setEnvironment(name_, *value);
        else
            tg::test::unsetEnvironment(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass string
    // literals.
    const char* name_;
    std::optional<std::string> saved_;
};

TEST(SettingsStoreDefaultPath, FollowsXdgConfigHomeThenHome)
{
#ifdef _WIN32
    GTEST_SKIP() << "XDG_CONFIG_HOME and HOME place the store on Linux only; Windows' place is WindowsUserFolders'";
#endif
    EnvironmentVariable xdg("XDG_CONFIG_HOME");
    EnvironmentVariable home("HOME");
    // An absolute XDG_CONFIG_HOME wins and works even without HOME. An empty or relative one is
    // treated as if it were not set, and the path then falls back to .config below HOME.
    const struct {
        std::optional<std::string> xdg, home;
        fs::path expected;
    } cases[] = {
        {"/x/config", "/home/anna", "/x/config/tilegrove/settings.db"},
        {"/x/config", std::nullopt, "/x/config/tilegrove/settings.db"},
        {std::nullopt, "/home/anna", "/home/anna/.config/tilegrove/settings.db"},
        {"", "/home/anna", "/home/anna/.config/tilegrove/settings.db"},
        {"relative/config", "/home/anna", "/home/anna/.config/tilegrove/settings.db"},
    };
    for (const auto& c : cases) {
        xdg.set(c.xdg);
        home.set(c.home);
        EXPECT_EQ(SettingsStore::defaultPath(), c.expected) << c.xdg.value_or("(unset)");
    }
    xdg.set(std::nullopt);
    home.set(std::nullopt);
    EXPECT_EQ(errorOf([] { SettingsStore::defaultPath(); }),
              "Cannot find where to keep the settings: neither XDG_CONFIG_HOME nor HOME is set");
}

// The command line, run as the installer and a parent would.

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

int runTgstore(const std::vector<std::string>& args, const fs::path& out, const fs::path& err,
               const std::optional<std::vector<std::string>>& env)
{
    // The first word is the program itself, from a path that the build supplies as a macro; the
    // arguments follow it.
    std::vector<std::string> words = {TG_TGSTORE_PATH};
    words.insert(words.end(), args.begin(), args.end());
    // With no env the child inherits this process's environment. With one, even an empty list, it
    // gets exactly that list and nothing inherited, which is how tests run it without HOME.
    return tg::test::runChildProgram(
        {.words = words, .environment = env.value_or(std::vector<std::string>()), .inheritEnvironment = !env, .out = out, .err = err});
}

Outcome tgstore(const std::vector<std::string>& args, const std::optional<std::vector<std::string>>& env = {})
{
    // A new folder per call keeps the outputs of different runs apart. The texts are read into the
    // result before the folder is removed on return.
    TempDir output;
    const fs::path out = output.path() / "out";
    const fs::path err = output.path() / "err";
    const int status = runTgstore(args, out, err, env);
    return {status, tg::test::programText(out), tg::test::programText(err)};
}

class TgstoreTest : public ::testing::Test {
protected:
    Outcome run(std::vector<std::string> args)
    {
        // args is taken by value so that the option can be put in front of it. It has to precede
        // the command, where the usage line shows it.
        args.insert(args.begin(), {"--store", file.string()});
        return tgstore(args);
    }

    TempDir dir;
    fs::path file = dir.path() / "settings.db";
};

TEST_F(TgstoreTest, SetThenGetEachType)
{
    const struct {
        const char* type;
        const char* value;
        const char* printed;
        ValueType stored;
    } cases[] = {
        {"dword", "42", "42", ValueType::DWord},
        {"dword", "-2147483648", "-2147483648", ValueType::DWord},
        {"sz", "Anna Lee", "Anna Lee", ValueType::String},
        {"sz", "", "", ValueType::String},
        {"expand_sz", "%HOME%/Pictures", "%HOME%/Pictures", ValueType::ExpandString},
        {"binary", "00ff10", "00ff10", ValueType::Binary},
        {"binary", "ABcd", "abcd", ValueType::Binary},
        {"binary", "", "", ValueType::Binary},
    };
    // The cases write the same name in the same store, so each one also replaces the type left by
    // the case before.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.value);
        const Outcome set = run({"set", kKey, "Value", c.type, c.value});
        EXPECT_EQ(set.status, 0) << set.err;
        EXPECT_EQ(set.out, "");
        // Reads with another spelling of both key and value name. Binary data comes back in lower
        // case, "ABcd" as "abcd", and an empty value prints just the line end.
        const Outcome get = run({"get", "software\\vantorel\\tilegrove", "VALUE"});
        EXPECT_EQ(get.status, 0) << get.err;
        EXPECT_EQ(get.out, std::string(c.printed) + "\n");
        SettingsStore store(file);
        RegistryKey key(store, kKey, false);
        // get prints the value without its type, so the type is checked in process. The key ends
        // with each round of the loop, before the next child needs the store.
        EXPECT_EQ(key.valueType("Value"), c.stored);
    }
}

TEST_F(TgstoreTest, IfMissingNeverOverwrites)
{
    EXPECT_EQ(run({"set", kKey, "Ani", "dword", "1"}).status, 0);
    // An existing value makes this succeed without doing anything, even with another type and
    // another spelling of the name. The exit status is 0, so a script need not tell the two
    // outcomes apart.
    EXPECT_EQ(run({"set", "--if-missing", kKey, "ANI", "sz", "other"}).status, 0);
    EXPECT_EQ(run({"set", "--if-missing", kKey, "Sound", "dword", "0"}).status, 0);
    EXPECT_EQ(run({"get", kKey, "Ani"}).out, "1\n");
    EXPECT_EQ(run({"get", kKey, "Sound"}).out, "0\n");
}

TEST_F(TgstoreTest, WhileTheGameRunsOnTheStoreChangesAreRefusedAndReadsStillWork)
{
    ASSERT_EQ(run({"set", kKey, "Lock", "dword", "1"}).status, 0);
    ASSERT_EQ(run({"set", kKey, "Sound", "dword", "1"}).status, 0);
    const std::string before = readFile(file);
    {
        // The game's own lock, taken through another spelling of the store's path.
        SingleInstance game(dir.path() / "." / "settings.db");
        ASSERT_TRUE(game.first());
        const std::vector<std::string> changes[] = {
            {"set", kKey, "Lock", "dword", "0"},
            {"set", "--if-missing", kKey, "Color", "dword", "3"},
            {"delete-value", kKey, "Sound"},
            {"delete-key", kKey},
        };
        for (const auto& change : changes) {
            SCOPED_TRACE(change[0] + " " + change[change.size() > 3 ? 3 : 1]);
            const Outcome refused = run(change);
            EXPECT_EQ(refused.status, 1);
            EXPECT_NE(refused.err.find("Tilegrove is running on the settings store " + file.string()), std::string::npos)
                << refused.err;
            EXPECT_NE(refused.err.find("Nothing was changed: close the game, then run this command again"), std::string::npos)
                << refused.err;
            EXPECT_EQ(refused.out, "");
            // Compares the whole file after each refusal, so a command that wrote something before
            // noticing the lock would be caught.
            EXPECT_EQ(readFile(file), before);
        }
        // get and list have to work while the lock is held; only commands that change the store
        // are refused.
        const Outcome read = run({"get", kKey, "Lock"});
        EXPECT_EQ(read.status, 0) << read.err;
        EXPECT_EQ(read.out, "1\n");
        const Outcome listed = run({"list", kKey});
        EXPECT_EQ(listed.status, 0) << listed.err;
        EXPECT_NE(listed.out.find("Lock (dword) = 1"), std::string::npos) << listed.out;
    }
    // The game has ended: the change is made, and stays.
    const Outcome changed = run({"set", kKey, "Lock", "dword", "0"});
    EXPECT_EQ(changed.status, 0) << changed.err;
    EXPECT_EQ(run({"get", kKey, "Lock"}).out, "0\n");
}

TEST(StoreEditLock, EditorsShareItAndTheGameNeverRunsBesideOne)
{
    TempDir dir;
    const fs::path file = dir.path() / "settings.db";
    {
        // Editors take the lock in a shared way and the game takes it alone. Two editors can hold
        // it together, but while one of them lives SingleInstance is not first, and while the game
        // lives an editor does not get it.
        StoreEditLock first(file);
        StoreEditLock second(file);
        EXPECT_TRUE(first.held());
        EXPECT_TRUE(second.held()) << "two tgstore commands at once";
        // The exclusion works only because both classes lock the same file.
        EXPECT_EQ(first.lockFile(), SingleInstance(file).lockFile());
        EXPECT_FALSE(SingleInstance(file).first()) << "a game started meanwhile ends as a second copy";
    }
    {
        SingleInstance game(file);
        ASSERT_TRUE(game.first());
        EXPECT_FALSE(StoreEditLock(file).held());
    }
    EXPECT_TRUE(StoreEditLock(file).held()) << "the game has ended";
}

TEST_F(TgstoreTest, ListShowsKeysBelowWithTheirValues)
{
    for (const std::vector<std::string>& set : std::vector<std::vector<std::string>>{
             {kKey, "Name", "sz", "Anna"},
             {kKey, "ani", "dword", "1"},
             {kKey, "Board", "binary", "0a0b"},
             {kKey + "\\Players\\Ben", "Level", "dword", "3"},
             {kKey + "\\Pictures", "Folder", "expand_sz", "%HOME%/Pictures"},
         }) {
        std::vector<std::string> args = {"set"};
        args.insert(args.end(), set.begin(), set.end());
        ASSERT_EQ(run(args).status, 0);
    }
    // Names are sorted without regard to case, so "ani" comes before "Board" and "Name" although
    // "Name" was set first; by byte value it would come last. "Players" has no values of its own
    // and is still listed, because it leads to "Ben".
    const std::string tilegrove = "Software\\Vantorel\\Tilegrove\n"
                                  "    ani (dword) = 1\n"
                                  "    Board (binary) = 0a0b\n"
                                  "    Name (sz) = Anna\n"
                                  "Software\\Vantorel\\Tilegrove\\Pictures\n"
                                  "    Folder (expand_sz) = %HOME%/Pictures\n"
                                  "Software\\Vantorel\\Tilegrove\\Players\n"
                                  "Software\\Vantorel\\Tilegrove\\Players\\Ben\n"
                                  "    Level (dword) = 3\n";
    const Outcome all = run({"list"});
    EXPECT_EQ(all.status, 0) << all.err;
    // Without a key path the listing starts at the top, so the two parent keys come first.
    EXPECT_EQ(all.out, "Software\nSoftware\\Vantorel\n" + tilegrove);
    const Outcome one = run({"list", "SOFTWARE\\VANTOREL\\TILEGROVE\\players"});
    EXPECT_EQ(one.out, "Software\\Vantorel\\Tilegrove\\Players\n"
                       "Software\\Vantorel\\Tilegrove\\Players\\Ben\n"
                       "    Level (dword) = 3\n");
}

TEST_F(TgstoreTest, DeleteKeyRemovesEverythingBelowIt)
{
    ASSERT_EQ(run({"set", kKey + "\\Players\\Ben", "Level", "dword", "3"}).status, 0);
    ASSERT_EQ(run({"set", kKey, "Ani", "dword", "1"}).status, 0);
    const Outcome deleted = run({"delete-key", kKey + "\\players"});
    EXPECT_EQ(deleted.status, 0) << deleted.err;
    EXPECT_EQ(run({"list", kKey}).out, kKey + "\n    Ani (dword) = 1\n");
    const Outcome again = run({"delete-key", kKey + "\\Players"});
    // The tool treats a key that is already gone as an error, where RegistryKey::deleteKey just
    // returns false.
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.err, "tgstore: The settings key " + kKey + "\\Players is missing" + storeSuffix(file) + "\n");
}

TEST_F(TgstoreTest, FailuresExitWithOneAndSayWhatFailed)
{
    ASSERT_EQ(run({"set", kKey, "Name", "sz", "Anna"}).status, 0);
    const fs::path corrupt = dir.path() / "corrupt.db";
    writeFile(corrupt, "These are not settings.\n");
    const fs::path absent = dir.path() / "absent.db";
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--store", file.string(), "get", kKey, "Ani"},
         "The setting \"Ani\" of " + kKey + " is missing" + storeSuffix(file)},
        {{"--store", file.string(), "get", kKey + "\\Players", "Ani"},
         "The settings key " + kKey + "\\Players is missing" + storeSuffix(file)},
        {{"--store", file.string(), "set", kKey + "\\\\Players", "Ani", "dword", "1"},
         "The settings key path \"" + kKey + "\\\\Players\" is not valid: it has an empty name between backslashes"},
        {{"--store", corrupt.string(), "list"},
         "The file " + corrupt.string() + " is not a Tilegrove settings store: it is not an SQLite database"},
        {{"--store", absent.string(), "list"}, "The settings store " + absent.string() + " holds no settings yet"},
    };
    for (const auto& c : cases) {
        // Calls tgstore directly because the cases bring their own --store option, which run would
        // put there a second time.
        const Outcome outcome = tgstore(c.args);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "tgstore: " + c.message + "\n");
    }
    // Listing a store that does not exist must report it and not create it.
    EXPECT_FALSE(fs::exists(absent));
}

TEST_F(TgstoreTest, WrongUsageExitsWithTwoAndShowsTheUsage)
{
    // Exit status 2 is for a command line that makes no sense, 1 for a sensible one that failed.
    // Among the bad values, 2147483648 is one above the largest 32-bit number, "abc" has an odd
    // number of digits, and "0x12" has an even length but an x in it. --if-missing is not accepted
    // after the value.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{}, "missing arguments"},
        {{"--store"}, "missing arguments"},
        {{"--store", file.string()}, "missing arguments"},
        {{"--store", file.string(), "frobnicate"}, "unknown command \"frobnicate\""},
        {{"--store", file.string(), "get", kKey}, "missing arguments"},
        {{"--store", file.string(), "get", kKey, "Ani", "extra"}, "unexpected argument \"extra\""},
        {{"--store", file.string(), "list", kKey, "extra"}, "unexpected argument \"extra\""},
        {{"--store", file.string(), "set", kKey, "Ani", "qword", "1"},
         "unknown value type \"qword\" (use dword, sz, expand_sz or binary)"},
        {{"--store", file.string(), "set", kKey, "Ani", "dword", "1.5"},
         "\"1.5\" is not a whole number from -2147483648 to 2147483647"},
        {{"--store", file.string(), "set", kKey, "Ani", "dword", "2147483648"},
         "\"2147483648\" is not a whole number from -2147483648 to 2147483647"},
        {{"--store", file.string(), "set", kKey, "Ani", "dword", ""},
         "\"\" is not a whole number from -2147483648 to 2147483647"},
        {{"--store", file.string(), "set", kKey, "Board", "binary", "abc"},
         "\"abc\" is not binary data: write two hex digits (0-9, a-f) per byte"},
        {{"--store", file.string(), "set", kKey, "Board", "binary", "0x12"},
         "\"0x12\" is not binary data: write two hex digits (0-9, a-f) per byte"},
        {{"--store", file.string(), "set", kKey, "Ani", "dword", "1", "--if-missing"},
         "unexpected argument \"--if-missing\""},
        {{"--store", file.string(), "delete-key", ""}, "name the key to delete"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = tgstore(c.args);
        EXPECT_EQ(outcome.status, 2) << c.message;
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err.rfind("tgstore: " + c.message + "\n\nUsage: tgstore [--store FILE] COMMAND", 0), 0u)
            << outcome.err;
    }
    // Includes the set commands with bad values: arguments are checked in full before the store is
    // touched, so no file appears.
    EXPECT_FALSE(fs::exists(file));

    const Outcome help = tgstore({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: tgstore [--store FILE] COMMAND", 0), 0u);
    EXPECT_EQ(help.err, "");
}

TEST_F(TgstoreTest, HelpAndVersionNeedNoStoreAndUnknownOptionsAreWrongUsage)
{
    // No display, no home: neither needs one.
    const Outcome help = tgstore({"--help"}, std::vector<std::string>());
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("A key path has at most 32 names and\nat most 512 characters."), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("delete-value KEYPATH NAME"), std::string::npos) << help.out;
    // An explicitly empty list gives the child no variables at all. Leaving the argument out would
    // mean inheriting the test's environment, and the case would no longer show that the option
    // works without HOME.
    const Outcome version = tgstore({"--version"}, std::vector<std::string>());
    EXPECT_EQ(version.status, 0);
    // Taken from the build information, so a new version number needs no change here.
    EXPECT_EQ(version.out, std::string("tgstore (Tilegrove) ") + tg::build::version + "\n");
    EXPECT_EQ(version.err, "");
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--frobnicate"}, "unknown option \"--frobnicate\""},
        {{"--store", file.string(), "-v"}, "unknown option \"-v\""},
        {{"--version", "list"}, "unexpected argument \"list\""},
        {{"--store", file.string(), "delete-value", kKey}, "missing arguments"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = tgstore(c.args);
        EXPECT_EQ(outcome.status, 2) << c.message;
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err.rfind("tgstore: " + c.message + "\n\nUsage: tgstore [--store FILE] COMMAND", 0), 0u)
            << outcome.err;
    }
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(TgstoreTest, AStoreThatIsNoRegularFileIsRefusedBeforeItIsOpened)
{
    const bool journalBefore = fs::exists(kDevice + "-journal");
    const fs::path folder = dir.path() / "folder.db";
    fs::create_directory(folder);
    const struct {
        fs::path store;
        std::string message;
    } cases[] = {
        {kDevice, "The settings store " + kDevice + " cannot be opened: it is not a regular file (a device, a pipe or a socket)"},
        {folder, "The settings store " + folder.string() + " cannot be opened: it is a folder, not a file"},
    };
    for (const auto& c : cases) {
        // Runs a command that only reads and one that may create the store, since both must refuse
        // before SQLite opens anything.
        for (const std::vector<std::string>& command : {std::vector<std::string>{"list"},
                                                        std::vector<std::string>{"set", kKey, "Ani", "dword", "1"}}) {
            std::vector<std::string> args{"--store", c.store.string()};
            args.insert(args.end(), command.begin(), command.end());
            const Outcome outcome = tgstore(args);
            EXPECT_EQ(outcome.status, 1);
            EXPECT_EQ(outcome.err, "tgstore: " + c.message + "\n");
        }
    }
    if (!journalBefore) {
        EXPECT_FALSE(fs::exists(kDevice + "-journal"));
    }
    // Nothing may have been created inside the folder that was named as the store.
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(TgstoreTest, DeleteValueAndTheBoundsOfAKeyPath)
{
    ASSERT_EQ(run({"set", kKey, "Ani", "dword", "1"}).status, 0);
    ASSERT_EQ(run({"set", kKey, "Sound", "dword", "1"}).status, 0);
    const Outcome deleted = run({"delete-value", kKey, "ani"});
    EXPECT_EQ(deleted.status, 0) << deleted.err;
    EXPECT_EQ(run({"list", kKey}).out, kKey + "\n    Sound (dword) = 1\n");
    const Outcome again = run({"delete-value", kKey, "Ani"});
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.err, "tgstore: The setting \"Ani\" of " + kKey + " is missing" + storeSuffix(file) + "\n");

    // Starts with one name and adds 32 more, which makes 33 levels, one too many, in only 65
    // characters.
    std::string deep = "k";
    for (int level = 1; level < 33; ++level)
        deep += "\\k";
    const Outcome tooDeep = run({"set", deep, "Ani", "dword", "1"});
    EXPECT_EQ(tooDeep.status, 1);
    EXPECT_NE(tooDeep.err.find("is too deep: more than 32 levels"), std::string::npos) << tooDeep.err;
    // Uses list, so the length limit is seen to hold for a command that only reads.
    const Outcome tooLong = run({"list", std::string(513, 'k')});
    EXPECT_EQ(tooLong.status, 1);
    EXPECT_NE(tooLong.err.find("is too long: 513 characters"), std::string::npos) << tooLong.err;
}

TEST_F(TgstoreTest, TheDefaultStoreFollowsXdgConfigHomeThenHome)
{
#ifdef _WIN32
    GTEST_SKIP() << "XDG_CONFIG_HOME and HOME place the store on Linux only; Windows' place is WindowsUserFolders'";
#endif
    const fs::path config = dir.path() / "config";
    const fs::path home = dir.path() / "home";
    const struct {
        std::vector<std::string> env;
        fs::path store;
    } cases[] = {
        {{"XDG_CONFIG_HOME=" + config.string(), "HOME=" + home.string()}, config / "tilegrove" / "settings.db"},
        {{"HOME=" + home.string()}, home / ".config" / "tilegrove" / "settings.db"},
    };
    for (const auto& c : cases) {
        const Outcome set = tgstore({"set", kKey, "Ani", "dword", "5"}, c.env);
        EXPECT_EQ(set.status, 0) << set.err;
        SettingsStore store(c.store);
        // Opened in process at the expected place and without create, so a child that had saved
        // somewhere else would make this throw.
        RegistryKey key(store, kKey, false);
        EXPECT_EQ(key.readInteger("Ani"), 5);
    }
    const Outcome nowhere = tgstore({"list"}, std::vector<std::string>());
    EXPECT_EQ(nowhere.status, 1);
    EXPECT_EQ(nowhere.err, "tgstore: Cannot find where to keep the settings: neither XDG_CONFIG_HOME nor HOME is set\n");
}

TEST_F(TgstoreTest, CopiesRunningAtOnceAllSave)
{
    constexpr int kCopies = 8;
    // Starts at -1 so that a copy whose status was not filled in counts as failed. Each thread
    // writes only its own element, so the vector needs no lock.
    std::vector<int> status(kCopies, -1);
    {
        // A jthread joins when it is destroyed. The block around it therefore ends only after the
        // child programs have finished, and the statuses and error files can be read below.
        std::vector<std::jthread> copies;
        for (int i = 0; i < kCopies; ++i)
            copies.emplace_back([&, i] {
                // Each copy has its own output files, as shared ones would mix or overwrite the
                // messages shown on failure.
                status[i] = runTgstore({"--store", file.string(), "set", kKey, "Copy" + std::to_string(i), "dword", std::to_string(i)},
                                       dir.path() / ("out" + std::to_string(i)), dir.path() / ("err" + std::to_string(i)),
                                       std::nullopt);
            });
    }
    for (int i = 0; i < kCopies; ++i)
        EXPECT_EQ(status[i], 0) << readFile(dir.path() / ("err" + std::to_string(i)));

    SettingsStore store(file);
    RegistryKey key(store, kKey, false);
    for (int i = 0; i < kCopies; ++i)
        EXPECT_EQ(key.readInteger("Copy" + std::to_string(i)), i);
    key.close();
    EXPECT_EQ(sql(file, "PRAGMA integrity_check"), "ok");
}

} // namespace
