#include "platform/shell.h"

#include "platform/error.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <cstring>
extern char** environ;
#endif

namespace tg {

#ifdef _WIN32

void DesktopShell::openDocument(const std::filesystem::path& file)
{
    const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (result <= 32)
        throw Error("The file " + file.string() + " could not be opened");
}

#else

void DesktopShell::openDocument(const std::filesystem::path& file)
{
#ifdef __APPLE__
    const char* opener = "open";
#else
    const char* opener = "xdg-open";
#endif
    std::string argument = file.string();
    // xdg-open takes no "--": a path that starts with a dash is made absolute so it cannot read as an option.
    if (!argument.empty() && argument.front() == '-')
        argument = (std::filesystem::current_path() / file).string();
    char* argv[] = {const_cast<char*>(opener), argument.data(), nullptr};
    // Openers started earlier have usually ended by now; reap them without waiting.
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    pid_t child = 0;
    const int failed = posix_spawnp(&child, opener, nullptr, nullptr, argv, environ);
    if (failed != 0)
        throw Error("The file " + file.string() + " could not be opened: " + opener + " could not be started (" +
                    std::strerror(failed) + ")");
}

#endif

} // namespace tg
