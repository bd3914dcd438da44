#include "platform/console.h"

#include <filesystem>
#include <memory>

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

bool standardErrorIsTerminal()
{
    // A program started from the Start menu has no standard error at all.
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    return error != nullptr && error != INVALID_HANDLE_VALUE && GetFileType(error) == FILE_TYPE_CHAR;
}

} // namespace tg
