// What the tests need from the system (tests/portable.h), on Linux: POSIX.
#include "tests/portable.h"

#include "platform/error.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tg::test {

namespace fs = std::filesystem;

// Lines already end in "\n" here, so the bytes are returned as they are. A file that cannot be
// opened gives an empty text.
std::string programText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return text;
}

void copyFileOver(const fs::path& from, const fs::path& to)
{
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

fs::path makeTemporaryFolder(const std::string& prefix)
{
    // mkdtemp overwrites the six X characters in place, so it needs a writable string, which
    // afterwards holds the name of the folder made.
    auto pattern = (fs::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        throw Error("Could not create a temporary folder at " + pattern);
    return pattern;
}

void setEnvironment(const char* name, const std::string& value)
{
    ::setenv(name, value.c_str(), 1);
}

void unsetEnvironment(const char* name)
{
    ::unsetenv(name);
}

int processId()
{
    return static_cast<int>(::getpid());
}

void setTimeZone(const std::string& zone)
{
    ::setenv("TZ", zone.c_str(), 1);
    ::tzset();
}

std::vector<fs::path> openFiles()
{
    std::vector<fs::path> files;
    for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const auto target = fs::read_symlink(fd.path(), error);
        // A descriptor closed since it was listed can no longer be read; it is left out and the
        // scan goes on.
        if (!error)
            files.push_back(target);
    }
    return files;
}

int runChildProgram(const ProgramRun& run)
{
    std::vector<std::string> words = run.words;
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = run.environment;
    if (run.inheritEnvironment)
        for (char** entry = environ; *entry; ++entry)
            environment.push_back(*entry); // after the program's own: the first of a name counts
    // The pointers are taken once the list is complete, because a later push_back could move the
    // strings and leave them dangling.
    std::vector<char*> envp;
    for (auto& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!run.out.empty())
        posix_spawn_file_actions_addopen(&actions, 1, run.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!run.err.empty())
        posix_spawn_file_actions_addopen(&actions, 2, run.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    // argv[0] is used as a path, without a search through PATH, so the first word must be there
    // and must lead to the program.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The child is waited for only if it was started. One ended by a signal has no exit code and
    // gives -1.
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace tg::test
