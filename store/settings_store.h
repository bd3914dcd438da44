#pragma once
// Where the game keeps its settings between runs: a tree of keys holding named,
// typed values in one SQLite file per user. The game was written against the
// per-user Windows registry, so the shapes are the registry's: DWORD, binary
// and string values, backslash-separated key paths, and names that ignore case
// (ASCII letters) while keeping the spelling they were created with.
#include "platform/error.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct sqlite3;

namespace tg {

class KeptStatements;

enum class ValueType { DWord, Binary, String, ExpandString }; // REG_DWORD, REG_BINARY, REG_SZ, REG_EXPAND_SZ

// Bounds of a key path, so a path typed or crafted by hand cannot make a key
// tree that takes minutes to walk or that SQLite cannot delete in one go.
inline constexpr std::size_t maxKeyDepth = 32;        // names between backslashes
inline constexpr std::size_t maxKeyPathLength = 512;  // characters of the whole path

// A file that is not a readable store: not an SQLite database, damaged pages,
// or tables that are not the ones Tilegrove makes. What it held cannot be read.
class DamagedStoreError : public Error {
public:
    using Error::Error;
};

// A value that a reader requires is missing, or holds another type.
class SettingValueError : public Error {
public:
    SettingValueError(const std::string& message, std::string valueKeyPath, std::string valueName, ValueType wantedType)
        : Error(message), keyPath(std::move(valueKeyPath)), name(std::move(valueName)), wanted(wantedType)
    {
    }
    std::string keyPath; // as stored
    std::string name;
    ValueType wanted;
};

// Throws unless `file` is a regular file or none yet, naming what it is
// instead (a folder, a device, a pipe): SQLite would open those as well.
void requireRegularStoreFile(const std::filesystem::path& file);

// One settings file. The file is opened only while a RegistryKey of it is open,
// and only one key at a time, so nothing holds it between a load and a save.
// Not thread-safe: the game uses it from its one UI thread.
class SettingsStore {
public:
    explicit SettingsStore(std::filesystem::path file);
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The user's own store (platform/user_folders.h): $XDG_CONFIG_HOME/tilegrove/settings.db,
    // else $HOME/.config/tilegrove/settings.db on Linux; in the roaming AppData on Windows.
    static std::filesystem::path defaultPath();
    const std::filesystem::path& file() const { return file_; }

    // Reads the whole file when there is one, without changing it: a
    // DamagedStoreError when it is not a readable store (random bytes, a file
    // cut short, pages that do not add up), another Error when it cannot be
    // looked at (in use, no permission). A missing or empty file passes.
    void checkReadable();

private:
    friend class RegistryKey;
    std::filesystem::path file_;
    bool keyOpen_ = false;
};

// A key opened under the current user. Everything done between opening and
// close() is one transaction: a key destroyed without close() (an exception
// mid-save) leaves the file as it was. While a key is open, another copy of the
// game waits up to 5 seconds for it, then reports the store as in use.
class RegistryKey {
public:
    // Opens `path` ("Software\\Vantorel\\Tilegrove"; "" is the top level), creating
    // it and its parents when missing if `create` is true. With `create` false a
    // missing key is an error and nothing is written, not even a new file.
    RegistryKey(SettingsStore& store, const std::string& path, bool create = true);
    // Opens `subkeyPath` below `parent`, which is open, inside the parent's
    // transaction: the parent's close() commits what both wrote, and its
    // destruction without close() undoes both. The subkey's own close() only
    // ends the subkey; it must end before its parent does.
    RegistryKey(RegistryKey& parent, const std::string& subkeyPath, bool create = true);
    ~RegistryKey();
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    const std::string& path() const { return path_; } // spelled as when the keys were created

    bool valueExists(const std::string& name) const;
    std::optional<ValueType> valueType(const std::string& name) const;

    // Reading a value that is missing or of another type is an error naming it.
    std::int32_t readInteger(const std::string& name) const; // DWORD only
    bool readBool(const std::string& name) const;            // DWORD, true when non-zero
    std::vector<std::uint8_t> readBinary(const std::string& name,
                                         std::optional<std::size_t> requiredSize = {}) const;
    std::string readString(const std::string& name) const; // SZ or EXPAND_SZ, up to the first zero character

    void writeInteger(const std::string& name, std::int32_t value);
    void writeBool(const std::string& name, bool value); // DWORD 0 or 1
    void writeBinary(const std::string& name, std::span<const std::uint8_t> bytes);
    void writeString(const std::string& name, const std::string& value, ValueType type = ValueType::String);

    // Whether there is a key at `subkeyPath` below this one.
    bool subkeyExists(const std::string& subkeyPath) const;
    // Deletes the value; false when there is no such value.
    bool deleteValue(const std::string& name);
    // Deletes the key at `subkeyPath` below this one with everything under it;
    // false when there is no such key.
    bool deleteKey(const std::string& subkeyPath);

    std::vector<std::string> valueNames() const;  // sorted, ignoring case
    std::vector<std::string> subkeyNames() const; // sorted, ignoring case

    // Commits. Idempotent; after it the key can no longer be used.
    void close();

private:
    struct Value {
        ValueType type = ValueType::DWord;
        std::int64_t integer = 0;
        std::vector<std::uint8_t> bytes = {};
        std::string text = {};
    };

    sqlite3* connection() const;
    // The statements kept by the connection: this key's own, or its parent's for a subkey.
    KeptStatements& keptStatements() const;
    std::optional<Value> fetch(const std::string& name) const;
    Value require(const std::string& name, ValueType wanted) const;
    std::string keyLabel() const;
    std::string describe(const std::string& name) const;
    void put(const std::string& name, const Value& value);
    void openPath(const std::vector<std::string>& parts, bool create, const std::string& fullPath);
    void release();

    SettingsStore& store_;
    // The key this one was opened below, whose transaction it shares; null for a key of its own.
    RegistryKey* parent_ = nullptr;
    sqlite3* db_ = nullptr;
    std::unique_ptr<KeptStatements> keptStatements_;
    std::int64_t id_ = 0;
    std::string path_;
};

} // namespace tg
