#include "tests/portable.h"

#include "platform/error.h"
#include "platform/utf8_path.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>

#ifdef _WIN32
#include <random>

#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace tg::test {

namespace fs = std::filesystem;

std::string programText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
#ifdef _WIN32
    std::size_t kept = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            text[kept++] = text[i];
    text.resize(kept);
#endif
    return text;
}

void copyFileOver(const fs::path& from, const fs::path& to)
{
#ifdef _WIN32
    fs::remove(to);
    fs::copy_file(from, to);
#else
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
#endif
}

void linkOrCopy(const fs::path& from, const fs::path& to)
{
    std::error_code failed;
    fs::create_symlink(from, to, failed);
    if (failed)
        fs::copy_file(from, to);
}

#ifdef _WIN32

namespace {

std::wstring wide(const std::string& utf8)
{
    return pathFromUtf8(utf8).wstring();
}

// One word of a command line as the C runtime's parser reads it back.
std::wstring quoted(const std::wstring& word)
{
    if (!word.empty() && word.find_first_of(L" \t\"") == std::wstring::npos)
        return word;
    std::wstring text = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        text.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        text += c;
    }
    text.append(backslashes * 2, L'\\');
    return text + L"\"";
}

HANDLE inheritableFile(const fs::path& file)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    // Shared for deletion too: under Wine the console host of a child that has
    // ended may still hold its copy for a moment, and the file may be removed meanwhile.
    const HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw Error("Cannot create " + file.string() + " for a program's output");
    return handle;
}

} // namespace

fs::path makeTemporaryFolder(const std::string& prefix)
{
    std::random_device seed;
    std::mt19937 draw(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path folder = fs::temp_directory_path() / (prefix + std::to_string(draw() % 1000000000u));
        if (fs::create_directory(folder))
            return folder;
    }
    throw Error("Could not create a temporary folder at " + (fs::temp_directory_path() / prefix).string());
}

void setEnvironment(const char* name, const std::string& value)
{
    _wputenv_s(wide(name).c_str(), wide(value).c_str());
}

void unsetEnvironment(const char* name)
{
    _wputenv_s(wide(name).c_str(), L"");
}

int processId()
{
    return static_cast<int>(GetCurrentProcessId());
}

std::vector<fs::path> openFiles()
{
    // Handles are multiples of four from a table the system fills from its
    // start; no test program holds more than a few thousand.
    std::vector<fs::path> files;
    for (std::uintptr_t value = 4; value < 1u << 15; value += 4) {
        const auto handle = reinterpret_cast<HANDLE>(value);
        if (GetFileType(handle) != FILE_TYPE_DISK)
            continue;
        std::wstring path(32768, L'\0');
        path.resize(GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), VOLUME_NAME_DOS));
        if (path.starts_with(L"\\\\?\\"))
            path.erase(0, 4);
        if (!path.empty())
            files.emplace_back(path);
    }
    return files;
}

int runChildProgram(const ProgramRun& run)
{
    std::wstring commandLine;
    for (const std::string& word : run.words)
        commandLine += (commandLine.empty() ? L"" : L" ") + quoted(wide(word));
    // The changed variables over the test's own, in the block CreateProcess takes.
    std::wstring block;
    if (!run.environment.empty()) {
        const auto overridden = [&](std::wstring_view entry) {
            const std::wstring_view name = entry.substr(0, entry.find(L'=', 1));
            for (const std::string& own : run.environment) {
                const std::wstring ownName = wide(own.substr(0, own.find('=')));
                if (CompareStringOrdinal(name.data(), static_cast<int>(name.size()), ownName.data(),
                                         static_cast<int>(ownName.size()), TRUE) == CSTR_EQUAL)
                    return true;
            }
            return false;
        };
        wchar_t* inherited = GetEnvironmentStringsW();
        for (const wchar_t* entry = inherited; *entry; entry += wcslen(entry) + 1)
            if (!overridden(entry))
                block.append(entry).push_back(L'\0');
        FreeEnvironmentStringsW(inherited);
        for (const std::string& entry : run.environment)
            block.append(wide(entry)).push_back(L'\0');
        block.push_back(L'\0');
    }
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    start.hStdOutput = run.out.empty() ? GetStdHandle(STD_OUTPUT_HANDLE) : inheritableFile(run.out);
    start.hStdError = run.err.empty() ? GetStdHandle(STD_ERROR_HANDLE) : inheritableFile(run.err);
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                                        block.empty() ? nullptr : block.data(), nullptr, &start, &process);
    if (!run.out.empty())
        CloseHandle(start.hStdOutput);
    if (!run.err.empty())
        CloseHandle(start.hStdError);
    if (!started)
        return -1;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    const bool ended = GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return ended ? static_cast<int>(code) : -1;
}

#else

fs::path makeTemporaryFolder(const std::string& prefix)
{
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

std::vector<fs::path> openFiles()
{
    std::vector<fs::path> files;
    for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const auto target = fs::read_symlink(fd.path(), error);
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
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

#endif

} // namespace tg::test
