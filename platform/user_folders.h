#pragma once
// Where the user's own files are kept, in the places the system names for them
// (platform/linux: the XDG folders; platform/windows: the known folders).
#include <filesystem>

namespace tg {

// The user's settings store, settings.db in the program's folder of the
// user's configuration; an error when the system names no such place.
std::filesystem::path userSettingsFile();

// The family's photos: "Tilegrove" in the user's pictures folder.
std::filesystem::path myPicturesFolder();

} // namespace tg
