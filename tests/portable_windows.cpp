// What the tests need from the system (tests/portable.h), on Windows.
#include "tests/portable.h"

#include "platform/error.h"
#include "platform/utf8_path.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <random>
#include <string_view>

#include <windows.h>

namespace tg::test {

namespace fs = std::filesystem;

// Drops a "\r" just before "\n" and keeps any other, closing the gaps in place: "a\r\nb" becomes
// "a\nb", and "\r\r\n" becomes "\r\n". The write position never passes the read position, so no
// unread character is overwritten.
std::string programText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::size_t kept = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            text[kept++] = text[i];
    text.resize(kept);
    return text;
}

void copyFileOver(const fs::path& from, const fs::path& to)
{
    // Removing a file that does not exist is no error, so the same two calls serve a new and an
    // existing target.
    fs::remove(to);
    fs::copy_file(from, to);
}

namespace {

std::wstring wide(const std::string& utf8)
{
    return pathFromUtf8(utf8).wstring();
}

// One word of a command line as the C runtime's parser reads it back.
std::wstring quoted(const std::wstring& word)
{
    // An empty word must go on to be quoted, or it would vanish from the command line and shift
    // the arguments after it.
    if (!word.empty() && word.find_first_of(L" \t\"") == std::wstring::npos)
        return word;
    std::wstring text = L"\"";
    std::size_t backslashes = 0;
    // Backslashes are held back until the next character is known, since they are special to the
    // parser just before a quote. One backslash before a quote becomes three, the last of them
    // escaping the quote; before any other character the count stays the same.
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

// Opens the file emptied and with an inheritable handle, without which a child could not write to
// it. The caller owns the handle and must close it.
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
        // False means that the name is already taken, so another number is drawn. Other failures
        // throw at once.
        if (fs::create_directory(folder))
            return folder;
    }
    throw Error("Could not create a temporary folder at " + (fs::temp_directory_path() / prefix).string());
}

void setEnvironment(const char* name, const std::string& value)
{
    // This also changes the environment of the process, from which runChildProgram builds its
    // block. An empty value removes the variable, which unsetEnvironment relies on.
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

void setTimeZone(const std::string& zone)
{
    _putenv_s("TZ", zone.c_str());
    _tzset();
}

std::vector<fs::path> openFiles()
{
    // Handles are multiples of four from a table the system fills from its
    // start; no test program holds more than a few thousand.
    std::vector<fs::path> files;
    // Tries the values 4 to 32764, 8191 in all. Those that are not open handles are not reported
    // as disk files and are passed over.
    for (std::uintptr_t value = 4; value < 1u << 15; value += 4) {
        const auto handle = reinterpret_cast<HANDLE>(value);
        if (GetFileType(handle) != FILE_TYPE_DISK)
            continue;
        std::wstring path(32768, L'\0');
        // The call returns the length without the terminator, or 0 on failure, so a failed lookup
        // leaves an empty path that is skipped below.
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
    // With no variables given the block stays empty, and the null pointer passed later lets the
    // child inherit the test's environment as it is.
    if (!run.environment.empty()) {
        const auto overridden = [&](std::wstring_view entry) {
            // The search for "=" starts at the second character because Windows keeps entries such
            // as "=C:=C:\dir", whose names begin with one.
            const std::wstring_view name = entry.substr(0, entry.find(L'=', 1));
            for (const std::string& own : run.environment) {
                const std::wstring ownName = wide(own.substr(0, own.find('=')));
                // Variable names ignore case on Windows, so an own "PATH" must replace an
                // inherited "Path" instead of standing beside it.
                if (CompareStringOrdinal(name.data(), static_cast<int>(name.size()), ownName.data(),
                                         static_cast<int>(ownName.size()), TRUE) == CSTR_EQUAL)
                    return true;
            }
            return false;
        };
        wchar_t* inherited = GetEnvironmentStringsW();
        // The strings lie one after another, each with its terminator, and an empty one ends the
        // block.
        for (const wchar_t* entry = inherited; *entry; entry += wcslen(entry) + 1)
            if (!overridden(entry))
                block.append(entry).push_back(L'\0');
        FreeEnvironmentStringsW(inherited);
        for (const std::string& entry : run.environment)
            block.append(wide(entry)).push_back(L'\0');
        // A second null after the last entry marks the end of the block.
        block.push_back(L'\0');
    }
    STARTUPINFOW start{};
    start.cb = sizeof start;
    // With this flag the three handles are all taken from the structure, so those not redirected
    // are filled with the test's own.
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    start.hStdOutput = run.out.empty() ? GetStdHandle(STD_OUTPUT_HANDLE) : inheritableFile(run.out);
    start.hStdError = run.err.empty() ? GetStdHandle(STD_ERROR_HANDLE) : inheritableFile(run.err);
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so it gets the string's own buffer. With no
    // application name given, the program is the first quoted word.
    const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                                        block.empty() ? nullptr : block.data(), nullptr, &start, &process);
    // Only handles opened here are closed, whether or not the start succeeded; the child has its
    // own copies. The test's standard handles must stay open.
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

} // namespace tg::test
