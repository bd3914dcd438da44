// A key opened below an open key works inside its parent's transaction: what
// both write is committed by the parent's close and undone together when the
// parent ends without it; the subkey itself commits nothing and ends with its parent.
#include "platform/error.h"
#include "store/settings_store.h"
#include "tests/portable.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <system_error>

namespace tg {
namespace {

namespace fs = std::filesystem;

const std::string settings = "Software\\Vantorel\\Tilegrove";

fs::path makeFolder()
{
    return test::makeTemporaryFolder("tg-subkey-");
}

class SubkeyTest : public ::testing::Test {
protected:
    ~SubkeyTest() override
    {
        // The error_code overload reports a failed removal through its argument; an exception
        // leaving a destructor would end the whole test program.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // The values of a key as a fresh key of its own reads them, or "missing".
    std::string read(const std::string& path, const std::string& name)
    {
        // The false makes opening an absent key throw instead of creating it. Every Error becomes
        // "missing", also the one for a store held by another open key, so the tests close or drop
        // their root key before they call this.
        try {
            RegistryKey key(store, path, false);
            return key.valueExists(name) ? std::to_string(key.readInteger(name)) : "no value";
        } catch (const Error&) {
            return "missing";
        }
    }

    // Must stay above the store, whose initialiser uses the folder: members are initialised in the
    // order of declaration.
    fs::path folder = makeFolder();
    SettingsStore store{folder / "settings.db"};
};

// Runs body and hands back the text of its Error, so a test can compare the whole message. A body
// that throws nothing gives "no error", which then fails the comparison.
std::string errorOf(const std::function<void()>& body)
{
    try {
        body();
    } catch (const Error& error) {
        return error.what();
    }
    return "no error";
}

TEST_F(SubkeyTest, WritesOfBothAreCommittedByTheParentAlone)
{
    RegistryKey key(store, settings);
    key.writeInteger("Set", 3);
    {
        RegistryKey hs(key, "HS");
        EXPECT_EQ(hs.path(), settings + "\\HS");
        hs.writeInteger("Pairs4Mov0", 7);
        hs.close();
    }
    EXPECT_NE(errorOf([&] { RegistryKey other(store, settings); }).find("cannot be opened while another key"), std::string::npos)
        << "the subkey's close leaves the parent's transaction open";
    key.writeInteger("Back", 102);
    key.close();
    EXPECT_EQ(read(settings, "Set"), "3");
    EXPECT_EQ(read(settings, "Back"), "102");
    EXPECT_EQ(read(settings + "\\HS", "Pairs4Mov0"), "7");
}

TEST_F(SubkeyTest, AParentEndedWithoutCloseUndoesWhatBothWrote)
{
    {
        RegistryKey key(store, settings);
        key.writeInteger("Set", 1);
        // Commits Set = 1, the value the undone block below has to fall back to.
        key.close();
    }
    {
        RegistryKey key(store, settings);
        key.writeInteger("Set", 2);
        RegistryKey hs(key, "HS");
        hs.writeInteger("Pairs4Mov0", 7);
        // Neither this close nor the end of the block commits: key goes out of scope unclosed, so
        // Set returns from 2 to 1 and HS, created in the same transaction, is gone altogether.
        hs.close();
    }
    EXPECT_EQ(read(settings, "Set"), "1");
    EXPECT_EQ(read(settings + "\\HS", "Pairs4Mov0"), "missing");
}

TEST_F(SubkeyTest, OpensDeepPathsKeepsStoredSpellingsAndReportsAMissingOne)
{
    {
        RegistryKey key(store, settings + "\\Players\\Anna");
        key.close();
    }
    // Names match whatever their case, while path() and the messages give the stored spelling:
    // VANTOREL here turns up as Vantorel below.
    RegistryKey key(store, "Software\\VANTOREL");
    EXPECT_TRUE(key.subkeyExists("TILEGROVE\\Players"));
    EXPECT_FALSE(key.subkeyExists("Tilegrove\\Ben"));
    EXPECT_FALSE(key.subkeyExists("Players"));
    RegistryKey anna(key, "tilegrove\\players\\ANNA", false);
    EXPECT_EQ(anna.path(), settings + "\\Players\\Anna");
    anna.close();
    EXPECT_EQ(errorOf([&] { RegistryKey missing(key, "Tilegrove\\Ben", false); }),
              "The settings key Software\\Vantorel\\Tilegrove\\Ben is missing (settings store " + store.file().string() + ")");
    // This commits, so a Ben left behind by the failed open would read as "no value" below, not as
    // "missing".
    key.close();
    EXPECT_EQ(read(settings + "\\Ben", "x"), "missing") << "a failed open creates nothing";
}

TEST_F(SubkeyTest, ASubkeyEndsWithItsParent)
{
    RegistryKey key(store, settings);
    RegistryKey hs(key, "HS");
    key.close();
    const std::string closed = "The settings key " + settings + "\\HS was already closed (settings store " + store.file().string() + ")";
    EXPECT_EQ(errorOf([&] { hs.writeInteger("Pairs4Mov0", 7); }), closed);
    EXPECT_EQ(errorOf([&] { RegistryKey again(key, "HS"); }),
              "The settings key " + settings + " was already closed (settings store " + store.file().string() + ")");
    // HS was created before the parent's close and committed with it; the refused write left no
    // value in it.
    EXPECT_EQ(read(settings + "\\HS", "Pairs4Mov0"), "no value");
}

TEST_F(SubkeyTest, ADeletedAndRecreatedSubkeyIsEmptyInOneTransaction)
{
    // With commit false, key is destroyed unclosed, which undoes both the deletion and the new HS:
    // 7 is back. With true the new, empty HS is kept and the value reads "no value".
    const auto deleteAndRecreate = [&](bool commit) {
        RegistryKey key(store, settings);
        EXPECT_TRUE(key.deleteKey("HS"));
        RegistryKey hs(key, "HS");
        EXPECT_TRUE(hs.valueNames().empty());
        hs.close();
        if (commit)
            key.close();
    };
    {
        RegistryKey key(store, settings);
        RegistryKey hs(key, "HS");
        hs.writeInteger("Pairs4Mov0", 7);
        hs.close();
        key.close();
    }
    deleteAndRecreate(false);
    EXPECT_EQ(read(settings + "\\HS", "Pairs4Mov0"), "7") << "undone together";
    deleteAndRecreate(true);
    EXPECT_EQ(read(settings + "\\HS", "Pairs4Mov0"), "no value");
}

} // namespace
} // namespace tg
