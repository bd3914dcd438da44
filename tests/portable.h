#pragma once
// What the tests need from the system that POSIX and Windows spell
// differently: a temporary folder, the environment, the process id, and
// starting a built program with its output caught in files.
#include <filesystem>
#include <string>
#include <vector>

namespace tg::test {

// A new, empty folder below the system's temporary folder, named `prefix` and
// a unique ending. An error naming the place when it cannot be made.
std::filesystem::path makeTemporaryFolder(const std::string& prefix);

void setEnvironment(const char* name, const std::string& value);
void unsetEnvironment(const char* name);

int processId();

// Sets TZ, in the POSIX form both C runtimes read ("UTC0", "XYZ-2": two hours
// east of Greenwich), and has the C runtime read it again.
void setTimeZone(const std::string& zone);

// Copies `from` over `to`, which may exist (mingw's copy_file fails with
// "File exists" when asked to overwrite).
void copyFileOver(const std::filesystem::path& from, const std::filesystem::path& to);

// `to` shows the file `from`: a symbolic link where the system can make one,
// else a copy. Not a hard link: Wine refuses to delete one while another
// process holds any link to the same file open, as tests running at once do.
void linkOrCopy(const std::filesystem::path& from, const std::filesystem::path& to);

// The files this process holds open, one entry for each descriptor (Linux)
// or handle (Windows) of a file on disk, by the path the system gives.
std::vector<std::filesystem::path> openFiles();

struct ProgramRun {
    std::vector<std::string> words; // the program, then its arguments
    // "NAME=value" entries. On Linux they are the program's whole environment
    // unless `inheritEnvironment`; on Windows they always lie over the test's
    // own (the system's variables, and Wine's DLL path, are needed to start).
    std::vector<std::string> environment;
    bool inheritEnvironment = false;
    std::filesystem::path out; // standard output, when not empty
    std::filesystem::path err; // standard error, when not empty
};

// What a program wrote to a file as text, lines ending in "\n": the C runtime
// of Windows ends them with "\r\n".
std::string programText(const std::filesystem::path& file);

// Runs the program to its end: its exit code, or -1 when it could not be
// started or did not end normally.
int runChildProgram(const ProgramRun& run);

} // namespace tg::test
