// The game's command line, on the built program: --help and --version answer
// and end without a display or a settings store; anything else is a wrong
// usage, answered with the usage and exit code 2.
#include "app/command_line.h"
#include "settings/build_info.h"
#include "tests/portable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tg::test {
namespace {

namespace fs = std::filesystem;

struct Answer {
    int code = -1;
    std::string out;
    std::string err;
};

// Runs the built program with no display and a home of its own.
Answer runProgram(const fs::path& home, const std::vector<std::string>& arguments)
{
    std::vector<std::string> words{TG_TILEGROVE_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
#ifdef _WIN32
    // The settings lie in the user's known folders, which no variable moves;
    // the test's own environment holds what the program needs to start.
    const std::vector<std::string> environment;
#else
    const std::vector<std::string> environment{"HOME=" + home.string(), "XDG_RUNTIME_DIR=" + home.string(), "PATH=/usr/bin:/bin"};
#endif
    Answer answer;
    answer.code = runChildProgram({.words = words, .environment = environment, .out = home / "out", .err = home / "err"});
    answer.out = programText(home / "out");
    answer.err = programText(home / "err");
    return answer;
}

TEST(CommandLine, HelpAndVersionAnswerWithoutADisplayAndAnythingElseIsAWrongUsage)
{
    const fs::path home = fs::temp_directory_path() / ("tilegrove-command-line-" + std::to_string(processId()));
    fs::create_directories(home);
    const std::string usage = "Usage: tilegrove [--help | --version]\n";
    const std::string version = std::string("Tilegrove ") + build::version + "\n";
    struct Case {
        std::vector<std::string> arguments;
        int code;
        std::string out; // the start of standard output
        std::string err; // what standard error starts with
    };
    const Case cases[] = {
        {{"--help"}, 0, usage, ""},
        {{"-h"}, 0, usage, ""},
        {{"--version"}, 0, version, ""},
        {{"--version", "--help"}, 0, usage, ""},
        {{"--fullscreen"}, exitWrongUsage, "", "tilegrove: unknown option \"--fullscreen\"\n" + usage},
        {{"-v"}, exitWrongUsage, "", "tilegrove: unknown option \"-v\"\n" + usage},
        {{"cards.zip"}, exitWrongUsage, "", "tilegrove: unexpected argument \"cards.zip\"\n" + usage},
        // A wrong word anywhere answers nothing else.
        {{"--version", "--bogus"}, exitWrongUsage, "", "tilegrove: unknown option \"--bogus\"\n" + usage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front() + (c.arguments.size() > 1 ? " " + c.arguments.back() : ""));
        const Answer answer = runProgram(home, c.arguments);
        EXPECT_EQ(answer.code, c.code);
        // The version line and an empty output are compared whole, the usage by its start.
        const bool whole = c.out.empty() || c.out == version;
        EXPECT_EQ(whole ? answer.out : answer.out.substr(0, c.out.size()), c.out) << answer.out;
        EXPECT_EQ(c.err.empty() ? answer.err : answer.err.substr(0, c.err.size()), c.err) << answer.err;
    }
    // The help names both options and what each exit code means.
    const std::string help = runProgram(home, {"--help"}).out;
    for (const char* word : {"--version", "settings.db", "tgstore", "3 when the game was already running"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
    // Answering touched no settings: nothing but the captured output is in the home.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(home))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"err", "out"}));
    fs::remove_all(home);
}

} // namespace
} // namespace tg::test
