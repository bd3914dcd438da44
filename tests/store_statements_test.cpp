// A key reads and writes many values through the few statements its connection
// keeps: each use finds the values of its own call, and nothing of the store
// stays open once the key has ended.
#include "store/settings_store.h"
#include "tests/portable.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tg::test {
namespace {

namespace fs = std::filesystem;

const std::string kKey = "Software\\Vantorel\\Tilegrove";

// Descriptors of this process that refer to the file.
int openDescriptorsOf(const fs::path& file)
{
    int count = 0;
    for (const auto& target : openFiles())
        if (target == fs::absolute(file))
            ++count;
    return count;
}

fs::path freshStore(const std::string& name)
{
    const fs::path folder = fs::temp_directory_path() / ("tg-statements-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder / "settings.db";
}

// Value n of the table: a number, a text or bytes in turn, each made from n.
std::string nameOf(int n) { return "Value" + std::to_string(n); }

void writeValue(RegistryKey& key, int n)
{
    switch (n % 3) {
    case 0: key.writeInteger(nameOf(n), n * 7 - 300); break;
    case 1: key.writeString(nameOf(n), "text " + std::to_string(n)); break;
    default: key.writeBinary(nameOf(n), std::vector<std::uint8_t>(static_cast<std::size_t>(n % 5), static_cast<std::uint8_t>(n))); break;
    }
}

void expectValue(const RegistryKey& key, int n)
{
    switch (n % 3) {
    case 0:
        EXPECT_EQ(key.valueType(nameOf(n)), ValueType::DWord) << n;
        EXPECT_EQ(key.readInteger(nameOf(n)), n * 7 - 300) << n;
        break;
    case 1:
        EXPECT_EQ(key.valueType(nameOf(n)), ValueType::String) << n;
        EXPECT_EQ(key.readString(nameOf(n)), "text " + std::to_string(n)) << n;
        break;
    default:
        EXPECT_EQ(key.valueType(nameOf(n)), ValueType::Binary) << n;
        EXPECT_EQ(key.readBinary(nameOf(n)), std::vector<std::uint8_t>(static_cast<std::size_t>(n % 5), static_cast<std::uint8_t>(n)))
            << n;
        break;
    }
}

TEST(StoreStatements, ManyValuesWrittenAndReadInOneKeyAreEachTheirOwn)
{
    const fs::path file = freshStore("many");
    SettingsStore store(file);
    constexpr int count = 200;
    {
        RegistryKey key(store, kKey);
        for (int n = 0; n < count; ++n) {
            writeValue(key, n);
            // A value not there between two that are: the statement that found nothing serves the next one.
            EXPECT_FALSE(key.valueExists("Missing" + std::to_string(n)));
            expectValue(key, n);
        }
        // Written again with another type, read back in the same key.
        key.writeString(nameOf(0), "now text");
        EXPECT_EQ(key.readString(nameOf(0)), "now text");
        key.writeInteger(nameOf(0), 0 * 7 - 300);
        key.close();
    }
    {
        RegistryKey key(store, kKey, false);
        for (int n = count - 1; n >= 0; --n)
            expectValue(key, n);
        RegistryKey below(key, "HS");
        below.writeInteger("Moves", 12);
        EXPECT_EQ(below.readInteger("Moves"), 12);
        EXPECT_FALSE(key.valueExists("Moves"));
        below.close();
        key.close();
    }
    fs::remove_all(file.parent_path());
}

TEST(StoreStatements, NothingOfTheStoreStaysOpenOnceAKeyHasEnded)
{
    const fs::path file = freshStore("closed");
    SettingsStore store(file);
    const auto useKey = [&](RegistryKey& key) {
        for (int n = 0; n < 20; ++n) {
            writeValue(key, n);
            expectValue(key, n);
        }
        RegistryKey below(key, "HS");
        below.writeInteger("Moves", 3);
        EXPECT_EQ(below.readInteger("Moves"), 3);
        below.close();
        EXPECT_GT(openDescriptorsOf(file), 0) << "the key is open";
    };
    {
        RegistryKey key(store, kKey);
        useKey(key);
        key.close();
        EXPECT_EQ(openDescriptorsOf(file), 0) << "after close()";
    }
    {
        // Ended without close(): the writes are undone, and the file is let go all the same.
        RegistryKey key(store, kKey);
        useKey(key);
    }
    EXPECT_EQ(openDescriptorsOf(file), 0) << "after a key ended without close()";
    fs::remove_all(file.parent_path());
}

} // namespace
} // namespace tg::test
