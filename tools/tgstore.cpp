// tgstore: Tilegrove's saved settings from the command line. The installer seeds
// defaults with it (never overwriting what a player already chose), and a parent
// can look at or reset what the game saved.
#include "platform/console.h"
#include "platform/error.h"
#include "platform/single_instance.h"
#include "platform/utf8_path.h"
#include "settings/build_info.h"
#include "store/settings_store.h"

#include <charconv>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The two limits come from the store's own constants, so the text follows them when they change.
// It is printed for --help and after every usage error.
const std::string kUsage =
    "Usage: tgstore [--store FILE] COMMAND ...\n"
    "       tgstore --help | --version\n"
    "Shows and changes the settings Tilegrove saved.\n"
    "\n"
    "Commands:\n"
    "  list [KEYPATH]                 show KEYPATH (default: everything) and the keys\n"
    "                                 below it, with their values\n"
    "  get KEYPATH NAME               print one value\n"
    "  set [--if-missing] KEYPATH NAME TYPE VALUE\n"
    "                                 save a value; TYPE is dword (a whole number),\n"
    "                                 sz (text), expand_sz (text) or binary (hex digits,\n"
    "                                 two per byte); with --if-missing an existing value\n"
    "                                 is left as it is\n"
    "  delete-value KEYPATH NAME      delete one value\n"
    "  delete-key KEYPATH             delete a key and everything below it\n"
    "\n"
    "KEYPATH is separated by backslashes, e.g. \"Software\\Vantorel\\Tilegrove\"; case\n"
    "does not matter in key paths and names. A key path has at most " +
    std::to_string(tg::maxKeyDepth) + " names and\n"
    "at most " + std::to_string(tg::maxKeyPathLength) + " characters.\n"
    "FILE is a regular file, or one to be made; it defaults to\n"
    "$XDG_CONFIG_HOME/tilegrove/settings.db, or to ~/.config/tilegrove/settings.db\n"
    "when XDG_CONFIG_HOME is not set.\n"
    "  --help      show this text\n"
    "  --version   show the version of Tilegrove this tgstore belongs to\n"
    "set, delete-value and delete-key refuse to change the store while Tilegrove\n"
    "runs on it, as the game saves its settings over it as it ends.\n"
    "Exit status: 0 done, 1 failed (the message says what), 2 wrong usage.\n";

// Not derived from std::exception, so main can tell a mistyped command (status 2, with the usage
// text) from a failure (status 1, message only).
struct UsageError {
    std::string message;
};

// These words are both what list prints and what parseType accepts, so a type shown by list can be
// given back to set.
const char* typeName(tg::ValueType type)
{
    switch (type) {
    case tg::ValueType::DWord: return "dword";
    case tg::ValueType::Binary: return "binary";
    case tg::ValueType::String: return "sz";
    case tg::ValueType::ExpandString: return "expand_sz";
    }
    return "unknown";
}

tg::ValueType parseType(const std::string& word)
{
    // Compares with typeName's words exactly, so "DWORD" is refused. A new type has to be added to
    // this list as well as to typeName.
    for (tg::ValueType type :
         {tg::ValueType::DWord, tg::ValueType::Binary, tg::ValueType::String, tg::ValueType::ExpandString}) {
        if (word == typeName(type))
            return type;
    }
    throw UsageError{"unknown value type \"" + word + "\" (use dword, sz, expand_sz or binary)"};
}

std::int32_t parseDword(const std::string& text)
{
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops quietly at the first character it cannot use, so the end is checked too:
    // "12x" stops at the x and is refused. It takes no plus sign or leading space, and 2147483648
    // sets ec as out of range.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        throw UsageError{"\"" + text + "\" is not a whole number from -2147483648 to 2147483647"};
    return value;
}

std::vector<std::uint8_t> parseHex(const std::string& text)
{
    std::vector<std::uint8_t> bytes;
    // Reads whole pairs only and stops at the first bad one; the size check after the loop then
    // catches both a bad pair and an odd digit. "0aff" gives 2 bytes for 4 characters and passes,
    // "0af" gives 1 byte for 3 and fails. Empty text passes as a value of no bytes.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        std::uint8_t byte = 0;
        const auto [end, ec] = std::from_chars(text.data() + i, text.data() + i + 2, byte, 16);
        // "1g" parses as 1 without an error code, and only the end pointer shows that the second
        // digit was not used.
        if (ec != std::errc() || end != text.data() + i + 2)
            break;
        bytes.push_back(byte);
    }
    if (bytes.size() * 2 != text.size())
        throw UsageError{"\"" + text + "\" is not binary data: write two hex digits (0-9, a-f) per byte"};
    return bytes;
}

std::string toHex(const std::vector<std::uint8_t>& bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t byte : bytes) {
        // High half first and always two digits, the form parseHex reads back: 10 becomes "0a".
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0f];
    }
    return text;
}

std::string render(const tg::RegistryKey& key, const std::string& name)
{
    // An absent value takes the text branch, whose reader reports it as missing.
    switch (key.valueType(name).value_or(tg::ValueType::String)) {
    // Printed as a signed decimal, the same range that parseDword accepts.
    case tg::ValueType::DWord: return std::to_string(key.readInteger(name));
    case tg::ValueType::Binary: return toHex(key.readBinary(name));
    case tg::ValueType::String:
    case tg::ValueType::ExpandString: return key.readString(name);
    }
    return {};
}

std::string joinPath(const std::string& parent, const std::string& child)
{
    // An empty parent is the top level, whose children must not get a leading backslash.
    return parent.empty() ? child : parent + "\\" + child;
}

// One key at a time: the store allows only one open key, and each is read in its own transaction.
void list(tg::SettingsStore& store, const std::string& path)
{
    // Gathered here and printed after the key is closed, so a key whose reading fails midway shows
    // none of its values. Keys listed before it are already on the screen.
    std::string lines;
    std::string shownPath;
    std::vector<std::string> children;
    {
        tg::RegistryKey key(store, path, false);
        for (const std::string& name : key.valueNames()) {
            // The type can be dereferenced because the name has just come from this same open key.
            lines += "    " + name + " (" + typeName(*key.valueType(name)) + ") = " + render(key, name) + "\n";
        }
        // The path and the child names are copied out because the key is closed before the
        // recursion opens the next one.
        shownPath = key.path();
        children = key.subkeyNames();
        key.close();
    }
    // The top level is left out when it holds no values; any other key shows its path even when
    // empty.
    if (!shownPath.empty() || !lines.empty())
        std::cout << (shownPath.empty() ? std::string("(top level)") : shownPath) << "\n" << lines;
    // Depth first: a key's whole subtree is printed before its next sibling. The child "Vantorel"
    // of "Software" is listed as "Software\Vantorel".
    for (const std::string& child : children)
        list(store, joinPath(shownPath, child));
}

void get(tg::SettingsStore& store, const std::string& path, const std::string& name)
{
    tg::RegistryKey key(store, path, false);
    // The value is read and the key closed before anything is printed, so a failed get leaves
    // standard output empty for a calling script.
    const std::string text = render(key, name);
    key.close();
    std::cout << text << "\n";
}

void set(tg::SettingsStore& store, bool ifMissing, const std::string& path, const std::string& name,
         const std::string& typeWord, const std::string& text)
{
    // Parsed before the store is opened, so a typing mistake changes nothing.
    const tg::ValueType type = parseType(typeWord);
    // Only the parser of the chosen type runs; the other result stays at its default and is not
    // used. Text for sz and expand_sz is taken as typed.
    const std::int32_t number = type == tg::ValueType::DWord ? parseDword(text) : 0;
    const std::vector<std::uint8_t> bytes = type == tg::ValueType::Binary ? parseHex(text) : std::vector<std::uint8_t>();

    tg::RegistryKey key(store, path, true);
    // With --if-missing, an existing value counts as success whatever its type or content: nothing
    // is written and the exit status is still 0.
    if (!ifMissing || !key.valueExists(name)) {
        switch (type) {
        case tg::ValueType::DWord: key.writeInteger(name, number); break;
        case tg::ValueType::Binary: key.writeBinary(name, bytes); break;
        case tg::ValueType::String:
        case tg::ValueType::ExpandString: key.writeString(name, text, type); break;
        }
    }
    key.close();
}

void deleteValue(tg::SettingsStore& store, const std::string& path, const std::string& name)
{
    tg::RegistryKey key(store, path, false);
    // Deleting what is not there is reported as a failure with status 1, not passed over.
    if (!key.deleteValue(name))
        throw tg::Error("The setting \"" + name + "\" of " + (key.path().empty() ? std::string("the top level") : key.path()) +
                        " is missing (settings store " + store.file().string() + ")");
    key.close();
}

void deleteKey(tg::SettingsStore& store, const std::string& path)
{
    // An empty path means the top level elsewhere in this tool; here it is refused, so delete-key
    // cannot be aimed at the whole store.
    if (path.empty())
        throw UsageError{"name the key to delete"};
    // Deletion goes through the top-level key, so the path is given whole, from the root.
    tg::RegistryKey top(store, "", false);
    if (!top.deleteKey(path))
        throw tg::Error("The settings key " + path + " is missing (settings store " + store.file().string() + ")");
    top.close();
}

int run(const std::vector<std::string>& args)
{
    std::size_t at = 0;
    // Hands out the arguments in order and turns running out of them into a usage error. The
    // reference points into args, which outlives every use in run.
    const auto next = [&]() -> const std::string& {
        if (at >= args.size())
            throw UsageError{"missing arguments"};
        return args[at++];
    };
    // Called once everything expected has been taken, so that a surplus word is refused instead of
    // ignored.
    const auto done = [&] {
        if (at != args.size())
            throw UsageError{"unexpected argument \"" + args[at] + "\""};
    };

    // Neither needs a store, nor a display.
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "--version")) {
        // Steps past the option, so done() accepts it only when it stands alone: "--help list" is
        // wrong usage.
        ++at;
        done();
        if (args[0] == "--version")
            std::cout << "tgstore (Tilegrove) " << tg::build::version << "\n";
        else
            std::cout << kUsage;
        return 0;
    }
    std::optional<std::filesystem::path> file;
    // Recognised only in front of the command; after it, the word is taken as an operand.
    if (!args.empty() && args[0] == "--store") {
        ++at;
        file = tg::pathFromUtf8(next());
    }
    const std::string command = next();
    // Checked before the command names, so a mistyped option is called an option in the message.
    if (command.starts_with("-"))
        throw UsageError{"unknown option \"" + command + "\""};
    if (command != "list" && command != "get" && command != "set" && command != "delete-value" && command != "delete-key")
        throw UsageError{"unknown command \"" + command + "\""};

    std::vector<std::string> operands;
    bool ifMissing = false;
    // Looked for only straight after set. Behind the four operands it is an unexpected argument.
    if (command == "set" && at < args.size() && args[at] == "--if-missing") {
        ifMissing = true;
        ++at;
    }
    // The operands each command must have; the final 1 is for delete-key. The optional key path of
    // list is not counted and is taken separately below.
    const std::size_t wanted =
        command == "list" ? 0 : command == "get" || command == "delete-value" ? 2 : command == "set" ? 4 : 1;
    for (std::size_t i = 0; i < wanted; ++i)
        operands.push_back(next());
    if (command == "list" && at < args.size())
        operands.push_back(next());
    done();

    const std::filesystem::path storeFile = file ? *file : tg::SettingsStore::defaultPath();
    // The game writes every setting as it ends: a change made while it runs would be undone.
    // What is no store at all is said as such, before its lock is looked for.
    tg::requireRegularStoreFile(storeFile);
    // Declared before the store, so it is destroyed after it and the lock covers the whole change.
    // list and get leave it empty, so they also work while the game runs.
    std::optional<tg::StoreEditLock> editing;
    if (command != "list" && command != "get") {
        editing.emplace(storeFile);
        if (!editing->held())
            throw tg::Error("Tilegrove is running on the settings store " + storeFile.string() +
                            ", and it saves its settings over any change as it ends. Nothing was changed: close the "
                            "game, then run this command again");
    }
    tg::SettingsStore store(storeFile);
    // The last branch can only be delete-key, as unknown commands were refused above.
    if (command == "list")
        list(store, operands.empty() ? std::string() : operands[0]);
    else if (command == "get")
        get(store, operands[0], operands[1]);
    else if (command == "set")
        set(store, ifMissing, operands[0], operands[1], operands[2], operands[3]);
    else if (command == "delete-value")
        deleteValue(store, operands[0], operands[1]);
    else
        deleteKey(store, operands[0]);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        // Reading the arguments happens inside the try as well, so an exception from it also ends
        // in a message and a status.
        return run(tg::commandLineArguments(argc, argv));
    } catch (const UsageError& error) {
        std::cerr << "tgstore: " << error.message << "\n\n" << kUsage;
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "tgstore: " << error.what() << "\n";
        return 1;
    }
}
