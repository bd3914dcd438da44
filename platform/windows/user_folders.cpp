// Where the user's settings and photos are on Windows: the shell's known
// folders (roaming AppData, Pictures), asked as wide strings so every name
// (a user called Zoë, a Pictures folder moved to another drive) comes through.
#include "platform/user_folders.h"

#include "platform/error.h"

#include <memory>
#include <string>

#include <windows.h>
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

std::filesystem::path userSettingsFile()
{
    // Roaming: a family's or a school's profile that follows the user keeps the Hall of Fame.
    return knownFolder(FOLDERID_RoamingAppData, "application data") / "Tilegrove" / "settings.db";
}

std::filesystem::path myPicturesFolder()
{
    return knownFolder(FOLDERID_Pictures, "Pictures") / "Tilegrove";
}

} // namespace tg
