#pragma once
// Where the program's installation lies: the folder holding Bin/ (the card
// packs) and Help/, which a user's first start stores as "InstallPath". The
// build fixes it relative to the program's own folder: the same folder for an
// installation in one folder (./install), ../share/games/tilegrove for the
// system package; either can be moved as a whole.
#include <filesystem>
#include <vector>

namespace tg {

// The installation folder of a program in programFolder, whose data lies at
// dataFromProgram relative to it.
std::filesystem::path installationFolder(const std::filesystem::path& programFolder,
                                         const std::filesystem::path& dataFromProgram);

// The files the installation lays out below its folder, relative to it.
std::vector<std::filesystem::path> installedFiles();

// Raises an error naming the installation folder when it is missing, or else
// the first installed file that is missing or cannot be reached, so a broken
// installation says what to mend instead of failing somewhere later.
void checkInstallation(const std::filesystem::path& installFolder);

} // namespace tg
