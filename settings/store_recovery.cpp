#include "settings/store_recovery.h"

#include "app/main_window.h"
#include "platform/clock.h"
#include "platform/settings_tool.h"
#include "settings/first_start.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <fstream>
#include <iterator>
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

} // namespace

std::optional<std::string> setAsideDamagedStore(SettingsStore& store, std::int64_t calendarSeconds)
{
    std::string reason;
    try {
        store.checkReadable();
        return std::nullopt;
    } catch (const DamagedStoreError& damaged) {
        reason = damaged.what();
    }
    const fs::path& file = store.file();
    const std::string stamp = localStamp(calendarSeconds);
    // Suffixes are appended to the path itself: through a string, a name out of ASCII would change on Windows.
    const auto beside = [&file](const std::string& suffix) { return fs::path(file) += suffix; };
    fs::path kept = beside(".damaged-" + stamp);
    for (int copy = 2; fs::exists(kept) || fs::exists(fs::path(kept) += "-journal"); ++copy)
        kept = beside(".damaged-" + stamp + "-" + std::to_string(copy));
    std::error_code ec;
    fs::rename(file, kept, ec);
    if (ec)
        throw Error(reason + ". It could not be set aside as " + kept.string() + ": " + ec.message());
    // A journal left beside it belongs to the damaged file, never to the fresh one.
    const fs::path journal = beside("-journal");
    if (fs::exists(journal, ec))
        fs::rename(journal, fs::path(kept) += "-journal", ec);
    return reason + ".\n\nTilegrove has started afresh with the settings of a first start. The choices and the "
                    "Hall of Fame saved before are in the old file, kept as " +
           kept.string() + ".";
}

fs::path unsavedSessionNote(const SettingsStore& store)
{
    return fs::path(store.file()) += ".not-saved.txt";
}

void noteUnsavedSession(const SettingsStore& store, const std::string& reason)
{
    // The store may be unwritable for the very reason being kept (a full disk):
    // then the message on standard error is all there is.
    std::ofstream note(unsavedSessionNote(store), std::ios::trunc);
    note << reason;
}

std::optional<std::string> takeUnsavedSessionNote(const SettingsStore& store)
{
    const fs::path file = unsavedSessionNote(store);
    std::ifstream note(file);
    if (!note)
        return std::nullopt;
    const std::string reason{std::istreambuf_iterator<char>(note), std::istreambuf_iterator<char>()};
    note.close();
    std::error_code ignored;
    fs::remove(file, ignored);
    return "The choices of the last session could not be saved when it ended, so this start uses those saved "
           "before.\n\nThe reason: " +
           reason;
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
