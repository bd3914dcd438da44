/*
 * Works out where the game's data lies and checks that the card packs and the help page are there.
 * The check walks the file list in order and throws at the first fault, so a message names one
 * path. It looks at presence and kind, not at contents.
 */
#include "app/installation.h"

#include "platform/error.h"

#include <string>
#include <system_error>

namespace tg {

namespace {

// The packs the build draws: the backings and the 18 card sets.
constexpr int cardSetCount = 18;

const std::string reinstall = " Install Tilegrove again.";

} // namespace

std::filesystem::path installationFolder(const std::filesystem::path& programFolder,
                                         const std::filesystem::path& dataFromProgram)
{
    // Works on the text alone, without touching the disk: "/usr/games" with
    // "../share/games/tilegrove" gives "/usr/share/games/tilegrove". An absolute second path
    // replaces the first.
    std::filesystem::path folder = (programFolder / dataFromProgram).lexically_normal();
    // "/usr/games/." normalises to "/usr/games/": the stored path keeps no trailing separator.
    if (!folder.has_filename() && folder.has_relative_path())
        folder = folder.parent_path();
    return folder;
}

std::vector<std::filesystem::path> installedFiles()
{
    std::vector<std::filesystem::path> files{std::filesystem::path("Bin") / "BG.zip"};
    for (int set = 1; set <= cardSetCount; ++set)
        files.push_back(std::filesystem::path("Bin") / ("Set" + std::to_string(set) + ".zip"));
    files.push_back(std::filesystem::path("Help") / "tghelp.html");
    return files;
}

void checkInstallation(const std::filesystem::path& installFolder)
{
    std::error_code error;
    // With an error code the test returns false instead of throwing, so a folder that cannot be
    // reached is also reported as missing.
    if (!std::filesystem::is_directory(installFolder, error))
        throw Error("Tilegrove's installation folder " + installFolder.string() + " is missing." + reinstall);
    for (const std::filesystem::path& file : installedFiles()) {
        const std::filesystem::path path = installFolder / file;
        const auto status = std::filesystem::status(path, error);
        // Tested before error, which may be set for a missing file too.
        if (status.type() == std::filesystem::file_type::not_found)
            throw Error("Tilegrove's installation is incomplete: " + path.string() + " is missing." + reinstall);
        if (error)
            throw Error("Tilegrove's installation cannot be read: " + path.string() + ": " + error.message() + ".");
        // Links are followed, so a link to a regular file passes.
        if (status.type() != std::filesystem::file_type::regular)
            throw Error("Tilegrove's installation is damaged: " + path.string() + " is not a file." + reinstall);
    }
}

} // namespace tg
