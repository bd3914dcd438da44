#pragma once
// Small things that differ between the systems the game runs on, each
// defined in the system's own folder (platform/linux, platform/windows).
// The settings store's place (SettingsStore::defaultPath) and the photo
// folder (myPicturesFolder) are defined there too.
#include <filesystem>
#include <string>
#include <vector>

namespace tg {

// Where the text faces are looked for, in order.
std::vector<std::filesystem::path> fontFolders();

// Gives the pages the heap keeps after a large reading back to the system.
void returnFreedMemory();

// The program's arguments after its name, in UTF-8: Windows hands a console
// program's argv over in the narrow code page, which cannot hold every name.
std::vector<std::string> commandLineArguments(int argc, char** argv);

// Whether standard error is read by someone at a terminal.
bool standardErrorIsTerminal();

// Gives the program's unset standard output and error to the terminal it was
// started from, when there is one: a Windows program of the windowed kind has
// no console of its own, so its --help would print nowhere. A program started
// from a terminal on Linux has it already.
void attachToStartingTerminal();

// A word of a command line quoted for the system's own shell (sh, cmd), so a
// parent can paste the command as it stands.
std::string shellQuoted(const std::string& text);

// Whether the path names a device by one of the names the system keeps for
// devices in every folder (Windows' NUL, CON, COM1...), which a file's
// status does not tell from a missing file. Never on Linux.
bool namesReservedDevice(const std::filesystem::path& file);

// The settings tool's file name in the installation.
extern const char* const settingsToolFileName;

} // namespace tg
