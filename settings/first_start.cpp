#include "settings/first_start.h"

#include "app/main_window.h"
#include "art/card_library.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <system_error>

namespace tg {

namespace {

struct InstalledValue {
    std::string_view name;
    std::int32_t value;
};

// The values the start-up requires, at the states the controls are designed
// with. "Keyboard" 1 means the keyboard is off, that is, locked down.
// "SayNames" is optional, written so the store shows the parent's switch.
constexpr std::array<InstalledValue, 9> installedValues{{
    {"Ani", 1},
    {"Sound", 1},
    {"Keyboard", 1},
    {"Lock", 1},
    {"HallOfFame", 1},
    {"DelHS", 0},
    {"Warning", 1},
    {"WarningHelp", 1},
    {"SayNames", 1},
}};

bool holdsBackings(const std::string& folder)
{
    std::error_code ignored;
    return !folder.empty() && std::filesystem::is_regular_file(libraryPath(folder, "BG.zip"), ignored);
}

void writeMissing(RegistryKey& key, const std::filesystem::path& installFolder)
{
    for (const auto& [name, value] : installedValues)
        if (!key.valueExists(std::string(name)))
            key.writeInteger(std::string(name), value);
    if (!key.valueExists("InstallPath"))
        key.writeString("InstallPath", installFolder.string());
}

std::string withoutTrailingSeparator(const std::filesystem::path& folder)
{
    // Library paths are joined to the folder with a separator of their own.
    std::string text = folder.string();
    while (text.size() > 1 && text.back() == static_cast<char>(std::filesystem::path::preferred_separator))
        text.pop_back();
    return text;
}

} // namespace

std::optional<std::int32_t> installedValue(std::string_view name)
{
    // Names ignore case, as the store's do.
    const auto sameName = [name](std::string_view other) {
        return std::equal(name.begin(), name.end(), other.begin(), other.end(),
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
    };
    for (const auto& installed : installedValues)
        if (sameName(installed.name))
            return installed.value;
    return std::nullopt;
}

void writeInstallationSettings(SettingsStore& store, const std::filesystem::path& installFolder)
{
    RegistryKey key(store, settingsKey);
    writeMissing(key, withoutTrailingSeparator(installFolder));
    key.close();
}

void prepareUserSettings(SettingsStore& store, const std::filesystem::path& installFolder)
{
    const std::string folder = withoutTrailingSeparator(installFolder);
    RegistryKey key(store, settingsKey);
    if (key.valueNames().empty())
        writeMissing(key, folder);
    const auto installPathType = key.valueType("InstallPath");
    const bool isText = installPathType == ValueType::String || installPathType == ValueType::ExpandString;
    if (!installPathType || (isText && !holdsBackings(key.readString("InstallPath"))))
        key.writeString("InstallPath", folder);
    key.close();
}

} // namespace tg
