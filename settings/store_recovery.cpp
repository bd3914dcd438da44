#include "settings/store_recovery.h"

#include "app/main_window.h"
#include "platform/clock.h"
#include "platform/settings_tool.h"
#include "settings/first_start.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <fstream>
#include <sstream>
#include <system_error>

namespace tg {

namespace {

namespace fs = std::filesystem;

std::string localStamp(std::int64_t calendarSeconds)
{
    const std::tm local = localTime(calendarSeconds);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d-%H%M%S", &local);
    return text;
}

const char* typeWord(ValueType type)
{
    switch (type) {
    case ValueType::DWord: return "dword";
    case ValueType::Binary: return "binary";
    case ValueType::String: return "sz";
    case ValueType::ExpandString: return "expand_sz";
    }
    return "sz";
}

bool sameKeyPath(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A journal beside the store, which the first opening rolls back into it.
bool hasJournal(const fs::path& store)
{
    std::error_code ec;
    const fs::path journal = fs::path(store) += "-journal";
    return fs::is_regular_file(journal, ec) && fs::file_size(journal, ec) > 0 && !ec;
}

// Copies the store and its journal to `copy` and its journal; false, with
// nothing left, when either cannot be copied (the check then goes on without).
bool copyPair(const fs::path& store, const fs::path& copy)
{
    // A copy left by an earlier start goes first: MinGW's copy_file refuses to
    // overwrite, whatever its options say.
    std::error_code ec;
    fs::remove(copy, ec);
    fs::remove(fs::path(copy) += "-journal", ec);
    ec.clear();
    fs::copy_file(store, copy, ec);
    if (!ec)
        fs::copy_file(fs::path(store) += "-journal", fs::path(copy) += "-journal", ec);
    if (!ec)
        return true;
    fs::remove(copy, ec);
    fs::remove(fs::path(copy) += "-journal", ec);
    return false;
}

} // namespace

std::optional<std::string> setAsideDamagedStore(SettingsStore& store, std::int64_t calendarSeconds)
{
    // Not a file at all: nothing of it can be read or set aside, and what it
    // is (someone's folder, a device) is not the game's to move.
    std::error_code statusError;
    const fs::file_status status = fs::status(store.file(), statusError);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        const std::string what = fs::is_directory(status) ? "a folder" : "not a regular file (a device, a pipe or a socket, or a link to one)";
        throw Error("The settings store " + store.file().string() + " cannot be used: it is " + what +
                    ", and Tilegrove keeps its settings in a file of that name.\n\nTo start, rename or remove " +
                    store.file().string() +
                    " (anything it holds is kept under its new name); the next start then makes a fresh store, as at a "
                    "first start.");
    }
    const fs::path& file = store.file();
    // Suffixes are appended to the path itself: through a string, a name out of ASCII would change on Windows.
    const auto beside = [&file](const std::string& suffix) { return fs::path(file) += suffix; };
    const auto journalOf = [](const fs::path& path) { return fs::path(path) += "-journal"; };
    // The check rolls a journal left by a save cut off halfway back into the
    // file, as any opening would, and SQLite deletes it. Should the file turn
    // out damaged, it is kept as it was found, journal and all: from a copy of
    // the pair made first (only then, and a store is a few hundred kilobytes).
    const fs::path found = beside(".checking");
    const auto dropCopy = [&] {
        std::error_code ignored;
        fs::remove(found, ignored);
        fs::remove(journalOf(found), ignored);
    };
    const bool copied = hasJournal(file) && copyPair(file, found);
    std::string reason;
    try {
        store.checkReadable();
        dropCopy();
        return std::nullopt;
    } catch (const DamagedStoreError& damaged) {
        reason = damaged.what();
    } catch (...) {
        dropCopy();
        throw;
    }
    const std::string stamp = localStamp(calendarSeconds);
    fs::path kept = beside(".damaged-" + stamp);
    for (int copy = 2; fs::exists(kept) || fs::exists(journalOf(kept)); ++copy)
        kept = beside(".damaged-" + stamp + "-" + std::to_string(copy));
    const fs::path source = copied ? found : file;
    std::error_code ec;
    fs::rename(source, kept, ec);
    if (ec) {
        dropCopy();
        throw Error(reason + ". It could not be set aside as " + kept.string() + ": " + ec.message());
    }
    // Its journal goes with it: beside the fresh store it would be taken for the fresh store's own.
    if (fs::exists(journalOf(source), ec)) {
        fs::rename(journalOf(source), journalOf(kept), ec);
        if (ec)
            throw Error(reason + ". It was set aside as " + kept.string() + ", but its journal " +
                        journalOf(source).string() + " could not be moved beside it: " + ec.message());
    }
    // The file as the check left it, the journal rolled into it: the copy keeps what was found.
    if (copied) {
        for (const fs::path& left : {file, journalOf(file)}) {
            fs::remove(left, ec);
            if (ec)
                throw Error(reason + ". It was set aside as " + kept.string() + ", but " + left.string() +
                            " could not be removed: " + ec.message());
        }
    }
    return reason + ".\n\nTilegrove has started afresh with the settings of a first start. The choices and the "
                    "Hall of Fame saved before are in the old file, kept as " +
           kept.string() + ".";
}

fs::path unsavedSessionNote(const SettingsStore& store)
{
    return fs::path(store.file()) += ".not-saved.txt";
}

namespace {

// What the note may be made to hold: a reason is a line or two, and the box must stay readable.
constexpr std::size_t longestReason = 4096;

// Only the note this program writes is read or written: a folder, a link (to
// /dev/zero, say), a pipe or a device in its place would block or flood a start.
bool noteIsAFile(const fs::file_status& status)
{
    return fs::is_regular_file(status);
}

} // namespace

void noteUnsavedSession(const SettingsStore& store, const std::string& reason)
{
    // The store may be unwritable for the very reason being kept (a full disk):
    // then the message on standard error is all there is.
    const fs::path file = unsavedSessionNote(store);
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(file, ec);
    if (fs::exists(status) && !noteIsAFile(status))
        return;
    std::ofstream note(file, std::ios::trunc);
    note << reason.substr(0, longestReason);
}

std::optional<std::string> takeUnsavedSessionNote(const SettingsStore& store)
{
    const fs::path file = unsavedSessionNote(store);
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(file, ec);
    if (!fs::exists(status))
        return std::nullopt;
    const std::string notSaved =
        "The choices of the last session could not be saved when it ended, so this start uses those saved before.";
    if (!noteIsAFile(status)) {
        if (fs::is_directory(status))
            return notSaved + "\n\nIts reason should be in " + file.string() +
                   ", but that is a folder, which Tilegrove does not read. Remove or rename the folder, and this is no "
                   "longer said at every start.";
        // A link, a pipe or a device holds no reason of ours: removing it loses nothing.
        fs::remove(file, ec);
        return notSaved + "\n\nIts reason should be in " + file.string() +
               ", but that is not a regular file (a link, a pipe or a device), so it was not read" +
               (ec ? "; remove it (" + ec.message() + ")." : " and has been removed.");
    }
    std::ifstream note(file, std::ios::binary);
    std::string reason(longestReason + 1, '\0');
    note.read(reason.data(), static_cast<std::streamsize>(reason.size()));
    reason.resize(static_cast<std::size_t>(std::max<std::streamsize>(note.gcount(), 0)));
    const bool cut = reason.size() > longestReason;
    if (cut) {
        reason.resize(longestReason);
        // Not half a letter: the cut goes back to where the last whole one starts.
        while (!reason.empty() && (static_cast<unsigned char>(reason.back()) & 0xC0) == 0x80)
            reason.pop_back();
        if (!reason.empty() && static_cast<unsigned char>(reason.back()) >= 0xC0)
            reason.pop_back();
    }
    note.close();
    fs::remove(file, ec);
    // An empty note: the session's end could write the file but not its text.
    if (reason.find_first_not_of(" \t\r\n") == std::string::npos)
        return notSaved + "\n\nThe reason was not recorded (the disk may have been full).";
    return notSaved + "\n\nThe reason: " + reason + (cut ? "\u2026" : "");
}

std::string withMendingAdvice(const SettingValueError& error, const fs::path& storeFile, const fs::path& installFolder)
{
    std::error_code ec;
    // Beside the data in a folder installation; on the PATH (/usr/games) in the package.
    const fs::path installed = installFolder / settingsToolFileName;
    const std::string tgstore = fs::is_regular_file(installed, ec) ? shellQuoted(installed.string()) : "tgstore";
    const std::string command = tgstore + " --store " + shellQuoted(storeFile.string());
    const std::optional<std::int32_t> installedNumber =
        sameKeyPath(error.keyPath, settingsKey) ? installedValue(error.name) : std::nullopt;
    std::ostringstream advice;
    advice << error.what() << ".\n\nTo mend it, ";
    if (installedNumber) {
        advice << "store the value a first start writes:\n  " << command << " set " << shellQuoted(error.keyPath) << " "
               << shellQuoted(error.name) << " " << typeWord(error.wanted) << " " << *installedNumber << "\n";
    } else {
        advice << "delete the value, and Tilegrove does without it:\n  " << command << " delete-value "
               << shellQuoted(error.keyPath) << " " << shellQuoted(error.name) << "\n";
    }
    advice << "or start afresh as at a first start by deleting the folder " << storeFile.parent_path().string()
           << " (every saved choice and the Hall of Fame go with it).";
    return advice.str();
}

} // namespace tg
