#pragma once
// The installation's step, done by the program itself: a package installs the
// program once, and each user's settings are written on that user's first start.
#include "store/settings_store.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace tg {

// When the settings key holds no values yet, writes every value an
// installation writes, with its defaults; an existing value is never
// overwritten. "InstallPath" becomes installFolder whenever the stored one is
// missing or holds no card backings (an installation moved or rebuilt). A
// mistyped "InstallPath" is left for the start-up to report.
void prepareUserSettings(SettingsStore& store, const std::filesystem::path& installFolder);

// The number an installation writes for a value the start-up requires
// ("Ani", "Sound", ...); nothing for any other name.
std::optional<std::int32_t> installedValue(std::string_view name);

// Writes the installation's values that are missing, "InstallPath" as installFolder.
void writeInstallationSettings(SettingsStore& store, const std::filesystem::path& installFolder);

} // namespace tg
