// Opening a document: the opener gets the path as one argument, whatever it holds.
#include "platform/error.h"
#include "platform/shell.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>
#include <condition_variable>
#include <mutex>
#include <optional>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tg {
namespace {

// Runs the real DesktopShell against a script named xdg-open in a private folder put first in
// PATH. The script records its arguments, writeOpener swaps it for one with another ending, and
// open waits for the answer and returns it.
class DesktopShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path() / ("tilegrove-shell-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        record_ = folder_ / "arguments";
        const auto opener = folder_ / "xdg-open";
        // Writes one argument per line; the quotes around $@ keep an argument with spaces whole,
        // so a path that was split would show as several lines.
        std::ofstream(opener) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record_.string() << "'\n";
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        if (const char* path = std::getenv("PATH"))
            savedPath_ = path;
        // The old PATH stays behind the folder, as the scripts themselves need programs such as mv
        // and sleep.
        setenv("PATH", (folder_.string() + ":" + savedPath_).c_str(), 1);
    }
    void TearDown() override
    {
        setenv("PATH", savedPath_.c_str(), 1);
        std::filesystem::remove_all(folder_);
    }
    // Opens the file and waits for the opener's answer.
    std::optional<std::string> open(const std::filesystem::path& file)
    {
        std::mutex mutex;
        std::condition_variable heard;
        // The outer optional tells whether an answer came; the inner one holds the failure text
        // and is empty when the file was opened.
        std::optional<std::optional<std::string>> answer;
        // The watch has to live until the wait is over, as letting it go drops the answer. It is
        // declared after the mutex, condition and answer its callback uses, so it is destroyed
        // before them.
        auto watch = DesktopShell().openDocument(file, [&](const std::optional<std::string>& failure) {
            std::lock_guard lock(mutex);
            answer = failure;
            heard.notify_all();
        });
        std::unique_lock lock(mutex);
        // The predicate covers an answer that came before the wait began. There is no time limit:
        // the script run here has to end by itself.
        heard.wait(lock, [&] { return answer.has_value(); });
        return *answer;
    }
    void writeOpener(const std::string& body)
    {
        const auto opener = folder_ / "xdg-open";
        std::ofstream(opener, std::ios::trunc) << "#!/bin/sh\n" << body;
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    }
    std::string recordedArguments()
    {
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
    // A shell would split this at the spaces, stop at the semicolon and run id; the record must
    // instead hold the whole text on one line.
    const std::filesystem::path tricky = "/tmp/help file; touch pwned $(id) `id`.hlp";
    EXPECT_EQ(open(tricky), std::nullopt);
    EXPECT_EQ(recordedArguments(), tricky.string() + "\n");
    EXPECT_FALSE(std::filesystem::exists(folder_ / "pwned"));
}

TEST_F(DesktopShellTest, APathStartingWithADashIsNotAnOption)
{
    open("-help.hlp");
    const std::string arguments = recordedArguments();
    ASSERT_FALSE(arguments.empty());
    // The relative path arrives made absolute, so its first character is a slash and not the dash.
    EXPECT_EQ(arguments.front(), '/');
    EXPECT_NE(arguments.find("-help.hlp"), std::string::npos);
}

TEST_F(DesktopShellTest, AMissingOpenerIsAnErrorNamingTheFile)
{
    // No folder "empty" is made, so the search finds no xdg-open. The Error is then thrown by
    // openDocument itself, not passed to the callback.
    setenv("PATH", (folder_ / "empty").c_str(), 1);
    try {
        DesktopShell().openDocument("/opt/tilegrove/Help/tghelp.hlp", [](const std::optional<std::string>&) {});
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("/opt/tilegrove/Help/tghelp.hlp"), std::string::npos) << error.what();
    }
}

TEST_F(DesktopShellTest, TheOpenersAnswerIsItsExitStatus)
{
    const struct {
        const char* what;
        std::string opener;
        std::optional<std::string> failure;
    } cases[] = {
        {"opened", "exit 0\n", std::nullopt},
        {"no application for the page", "exit 3\n",
         "The file /opt/tilegrove/Help/tghelp.html could not be opened: xdg-open ended with status 3 (no application to "
         "open it with was found)"},
        {"the application failed", "exit 4\n",
         "The file /opt/tilegrove/Help/tghelp.html could not be opened: xdg-open ended with status 4 (the application "
         "that should open it failed)"},
        {"killed", "kill -KILL $$\n",
         "The file /opt/tilegrove/Help/tghelp.html could not be opened: xdg-open was ended by signal 9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeOpener(c.opener);
        EXPECT_EQ(open("/opt/tilegrove/Help/tghelp.html"), c.failure);
    }
}

TEST_F(DesktopShellTest, NoAnswerReachesAWatchLetGo)
{
    // The opener says who it is, then fails once told to go on: by then its watch has been let go.
    const auto pidFile = folder_ / "pid";
    const auto go = folder_ / "go";
    // The process id is written to a .part file and then renamed, so the pid file is complete as
    // soon as it exists. Status 3 is a failure, which a watch still held would have been told.
    writeOpener("echo $$ > '" + pidFile.string() + ".part'; mv '" + pidFile.string() + ".part' '" + pidFile.string() +
                "'\nwhile [ ! -e '" + go.string() + "' ]; do sleep 0.01; done\nexit 3\n");
    const auto answers = std::make_shared<std::atomic<int>>(0);
    {
        auto watch = DesktopShell().openDocument("/opt/tilegrove/Help/tghelp.html",
                                                 [answers](const std::optional<std::string>&) { ++*answers; });
        while (!std::filesystem::exists(pidFile))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_t opener = 0;
    std::ifstream(pidFile) >> opener;
    // With 0, kill would address the test's own process group and the loop below would not end.
    ASSERT_GT(opener, 0);
    // A dead process that has not been waited for still answers signal 0, so the loop below ends
    // once the script is reaped and not merely dead.
    std::ofstream(go) << "go\n";
    // Reaped by the thread that watched it, which then had its answer to give.
    while (::kill(opener, 0) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(*answers, 0);
}

} // namespace
} // namespace tg
