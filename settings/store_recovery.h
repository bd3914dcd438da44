#pragma once
// What a start does with a settings store it cannot use as it is, and what it
// tells the parent: a damaged file is set aside and a fresh one made, a
// session that could not save leaves a note for the next start, and a start
// that fails on a value says how to mend it.
#include "store/settings_store.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tg {

// When the store is not a readable database (random bytes, a file cut short),
// renames it to "<file>.damaged-<local date and time>" beside it, so a fresh
// store is made as at a first start, and returns what the parent is told.
// Nothing when the store is readable or missing; another failure (the store
// in use, no permission) is an error as before. A store that is no regular
// file (a folder, a device, a pipe) is an error saying what to rename.
std::optional<std::string> setAsideDamagedStore(SettingsStore& store, std::int64_t calendarSeconds);

// The file beside the store that keeps the reason a session's end could not save.
std::filesystem::path unsavedSessionNote(const SettingsStore& store);
// Keeps the reason for the next start; a note that cannot be written either is
// left out (the caller has written the reason to standard error).
void noteUnsavedSession(const SettingsStore& store, const std::string& reason);
// What the parent is told about the last session that could not save, with its
// reason; the note is removed. Nothing when the last session saved.
std::optional<std::string> takeUnsavedSessionNote(const SettingsStore& store);

// The message of a start stopped by a missing or mistyped value, followed by
// the tgstore command that mends it (the installation's value set again, or a
// value with no such value deleted) and the other way out: deleting the
// settings folder to start afresh.
std::string withMendingAdvice(const SettingValueError& error, const std::filesystem::path& storeFile,
                              const std::filesystem::path& installFolder);

} // namespace tg
