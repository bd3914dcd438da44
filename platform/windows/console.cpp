#include "platform/console.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include <io.h>

#include <windows.h>
#include <shellapi.h>

namespace tg {

namespace fs = std::filesystem;

std::vector<std::string> commandLineArguments(int, char**)
{
    int count = 0;
    const std::unique_ptr<wchar_t*, decltype(&LocalFree)> wide(CommandLineToArgvW(GetCommandLineW(), &count), LocalFree);
    std::vector<std::string> arguments;
    for (int n = 1; wide && n < count; ++n)
        arguments.push_back(fs::path(wide.get()[n]).string());
    return arguments;
}

namespace {

bool standardHandleUnset(DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    return handle == nullptr || handle == INVALID_HANDLE_VALUE;
}

// The C runtime's stream (and so std::cout or std::cerr) writing to the
// attached console, and the system's standard handle with it.
void reopenOnConsole(std::FILE* stream, DWORD which)
{
    if (std::freopen("CONOUT$", "w", stream) == nullptr)
        return;
    SetStdHandle(which, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))));
}

} // namespace

void attachToStartingTerminal()
{
    // Streams a caller redirected (tilegrove --version > file) stay where they go.
    const bool output = standardHandleUnset(STD_OUTPUT_HANDLE);
    const bool error = standardHandleUnset(STD_ERROR_HANDLE);
    // Started from the Start menu or Explorer there is no console to attach
    // to, and nobody to tell: the program goes on without one.
    if ((!output && !error) || !AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    if (output)
        reopenOnConsole(stdout, STD_OUTPUT_HANDLE);
    if (error)
        reopenOnConsole(stderr, STD_ERROR_HANDLE);
}

bool standardErrorIsTerminal()
{
    // A program started from the Start menu has no standard error at all.
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    return error != nullptr && error != INVALID_HANDLE_VALUE && GetFileType(error) == FILE_TYPE_CHAR;
}

} // namespace tg
