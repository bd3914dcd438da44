#pragma once
// Small things that differ between the systems the game runs on, each
// defined in the system's own folder (platform/linux, platform/windows).
// The settings store's place (SettingsStore::defaultPath) and the photo
// folder (myPicturesFolder) are defined there too.
#include <filesystem>
#include <vector>

namespace tg {

// Where the text faces are looked for, in order.
std::vector<std::filesystem::path> fontFolders();

// Gives the pages the heap keeps after a large reading back to the system.
void returnFreedMemory();

// Whether standard error is read by someone at a terminal.
bool standardErrorIsTerminal();

} // namespace tg
