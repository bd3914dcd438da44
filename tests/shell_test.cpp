// Opening a document: the opener gets the path as one argument, whatever it holds.
#include "platform/error.h"
#include "platform/shell.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tg {
namespace {

class DesktopShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path() / ("tilegrove-shell-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        record_ = folder_ / "arguments";
        const auto opener = folder_ / "xdg-open";
        std::ofstream(opener) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record_.string() << "'\n";
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        if (const char* path = std::getenv("PATH"))
            savedPath_ = path;
        setenv("PATH", (folder_.string() + ":" + savedPath_).c_str(), 1);
    }
    void TearDown() override
    {
        setenv("PATH", savedPath_.c_str(), 1);
        std::filesystem::remove_all(folder_);
    }
    std::string recordedArguments()
    {
        // The opener is this process's only child: wait for it to finish writing.
        int status = 0;
        ::waitpid(-1, &status, 0);
        std::ifstream in(record_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path folder_;
    std::filesystem::path record_;
    std::string savedPath_;
};

TEST_F(DesktopShellTest, PassesThePathAsOneArgumentWithoutAShell)
{
    const std::filesystem::path tricky = "/tmp/help file; touch pwned $(id) `id`.hlp";
    DesktopShell().openDocument(tricky);
    EXPECT_EQ(recordedArguments(), tricky.string() + "\n");
    EXPECT_FALSE(std::filesystem::exists(folder_ / "pwned"));
}

TEST_F(DesktopShellTest, APathStartingWithADashIsNotAnOption)
{
    DesktopShell().openDocument("-help.hlp");
    const std::string arguments = recordedArguments();
    ASSERT_FALSE(arguments.empty());
    EXPECT_EQ(arguments.front(), '/');
    EXPECT_NE(arguments.find("-help.hlp"), std::string::npos);
}

TEST_F(DesktopShellTest, AMissingOpenerIsAnErrorNamingTheFile)
{
    setenv("PATH", (folder_ / "empty").c_str(), 1);
    try {
        DesktopShell().openDocument("/opt/tilegrove/Help/tghelp.hlp");
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("/opt/tilegrove/Help/tghelp.hlp"), std::string::npos) << error.what();
    }
}

} // namespace
} // namespace tg
