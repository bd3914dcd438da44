// Where the user's settings and photos are on Windows: the shell's known
// folders (roaming AppData, Pictures), asked as wide strings so every name
// (a user called Zoë, a Pictures folder moved to another drive) comes through.
// And the small things of platform/system.h.
#include "platform/photo_folder.h"
#include "platform/settings_store.h"
#include "platform/system.h"

#include "platform/error.h"
#include "platform/utf8_path.h"

#include <SDL.h>

#include <cstdio>
#include <malloc.h>
#include <memory>

#include <io.h>

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

namespace tg {

namespace fs = std::filesystem;

namespace {

fs::path knownFolder(const KNOWNFOLDERID& id, const char* name)
{
    wchar_t* path = nullptr;
    const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path);
    const std::unique_ptr<wchar_t, decltype(&CoTaskMemFree)> owned(path, CoTaskMemFree);
    if (FAILED(result) || path == nullptr)
        throw Error(std::string("Cannot find the user's ") + name + " folder (the system answered " +
                    std::to_string(static_cast<unsigned long>(result)) + ")");
    return fs::path(path);
}

} // namespace

std::filesystem::path SettingsStore::defaultPath()
{
    // Roaming: a family's or a school's profile that follows the user keeps the Hall of Fame.
    return knownFolder(FOLDERID_RoamingAppData, "application data") / "Tilegrove" / "settings.db";
}

std::filesystem::path myPicturesFolder()
{
    return knownFolder(FOLDERID_Pictures, "Pictures") / "Tilegrove";
}

std::vector<fs::path> fontFolders()
{
    // The faces are installed with the program, in its Fonts folder.
    const std::unique_ptr<char, decltype(&SDL_free)> base(SDL_GetBasePath(), SDL_free);
    if (!base)
        return {};
    return {pathFromUtf8(base.get()) / "Fonts"};
}

void returnFreedMemory()
{
    _heapmin();
}

std::vector<std::string> commandLineArguments(int, char**)
{
    int count = 0;
    const std::unique_ptr<wchar_t*, decltype(&LocalFree)> wide(CommandLineToArgvW(GetCommandLineW(), &count), LocalFree);
    std::vector<std::string> arguments;
    for (int n = 1; wide && n < count; ++n)
        arguments.push_back(fs::path(wide.get()[n]).string());
    return arguments;
}

std::string shellQuoted(const std::string& text)
{
    // cmd hands the quotes to the program, whose C runtime reads \" as a
    // quote inside the word and doubles backslashes only before a quote.
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : text) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

const char* const settingsToolFileName = "tgstore.exe";

bool namesReservedDevice(const fs::path& file)
{
    // The name before its first dot, whatever the case: "nul.db" is NUL too.
    std::string name = file.filename().string();
    name = name.substr(0, name.find('.'));
    for (char& c : name)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    for (const char* device : {"CON", "PRN", "AUX", "NUL"})
        if (name == device)
            return true;
    return name.size() == 4 && (name.starts_with("COM") || name.starts_with("LPT")) && name[3] >= '1' && name[3] <= '9';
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
