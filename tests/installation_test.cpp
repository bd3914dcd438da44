// Where the program finds its installation, and how a start names what is
// missing from it.
#include "app/installation.h"
#include "platform/error.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace tg::test {
namespace {

namespace fs = std::filesystem;

TEST(Installation, TheFolderLiesWhereTheBuildPlacedItRelativeToTheProgram)
{
    struct Case {
        fs::path program;
        fs::path dataFromProgram;
        fs::path folder;
    };
    const Case cases[] = {
        {"/home/ann/tilegrove/install/", ".", "/home/ann/tilegrove/install"},
        {"/home/ann/tilegrove/install", ".", "/home/ann/tilegrove/install"},
        {"/usr/games/", "../share/games/tilegrove", "/usr/share/games/tilegrove"},
        {"/opt/tilegrove/bin/", "../share/games/tilegrove", "/opt/tilegrove/share/games/tilegrove"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(installationFolder(c.program, c.dataFromProgram), c.folder) << c.program << " + " << c.dataFromProgram;
}

TEST(Installation, EveryPackOfTheBuildIsAnInstalledFile)
{
    // What the build made: the installation copies its Bin folder whole.
    std::set<fs::path> built;
    for (const auto& entry : fs::directory_iterator(fs::path(TG_GENERATED_DIR) / "Bin"))
        built.insert(fs::path("Bin") / entry.path().filename());
    // The voice pack alone may be missing: the names stay silent, and the start says so.
    ASSERT_EQ(built.erase(fs::path("Bin") / "Voice.zip"), 1u);
    std::set<fs::path> checked;
    for (const fs::path& file : installedFiles())
        if (file.parent_path() == "Bin")
            checked.insert(file);
    EXPECT_EQ(checked, built);
    EXPECT_NE(std::find(installedFiles().begin(), installedFiles().end(), fs::path("Help") / "tghelp.html"),
              installedFiles().end());
}

std::string checkError(const fs::path& folder)
{
    try {
        checkInstallation(folder);
    } catch (const Error& error) {
        return error.what();
    }
    return "";
}

TEST(Installation, TheCheckNamesTheFirstMissingFileOrTheMissingFolder)
{
    const fs::path root = fs::temp_directory_path() / ("tilegrove-installation-" + std::to_string(getpid()));
    const fs::path folder = root / "share" / "games" / "tilegrove";
    const auto layOut = [&] {
        // Windows deletes no file that cannot be written (read-only).
        std::error_code ignored;
        fs::permissions(folder / "Bin" / "Set5.zip", fs::perms::owner_all, ignored);
        fs::remove_all(root);
        for (const fs::path& file : installedFiles()) {
            fs::create_directories((folder / file).parent_path());
            std::ofstream(folder / file) << "x";
        }
    };
    layOut();
    EXPECT_EQ(checkError(folder), "");

    // A pack nobody can read is there all the same: the game passes over it
    // with a message when it comes to it, as over a damaged pack.
    fs::permissions(folder / "Bin" / "Set5.zip", fs::perms::none);
    EXPECT_EQ(checkError(folder), "");

    struct Case {
        fs::path removed;
        std::string message;
    };
    const Case cases[] = {
        {"Bin/BG.zip", "Tilegrove's installation is incomplete: " + (folder / "Bin" / "BG.zip").string() +
                           " is missing. Install Tilegrove again."},
        {"Bin/Set18.zip", "Tilegrove's installation is incomplete: " + (folder / "Bin" / "Set18.zip").string() +
                              " is missing. Install Tilegrove again."},
        {"Help/tghelp.html", "Tilegrove's installation is incomplete: " + (folder / "Help" / "tghelp.html").string() +
                                 " is missing. Install Tilegrove again."},
        {"Bin", "Tilegrove's installation is incomplete: " + (folder / "Bin" / "BG.zip").string() +
                    " is missing. Install Tilegrove again."},
        {".", "Tilegrove's installation folder " + folder.string() + " is missing. Install Tilegrove again."},
    };
    for (const Case& c : cases) {
        layOut();
        fs::remove_all((folder / c.removed).lexically_normal());
        EXPECT_EQ(checkError(folder), c.message) << c.removed;
    }

    layOut();
    fs::remove(folder / "Bin" / "Set7.zip");
    fs::create_directory(folder / "Bin" / "Set7.zip");
    EXPECT_EQ(checkError(folder), "Tilegrove's installation is damaged: " + (folder / "Bin" / "Set7.zip").string() +
                                      " is not a file. Install Tilegrove again.");
    fs::remove_all(root);
}

} // namespace
} // namespace tg::test
