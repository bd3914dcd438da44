#include "platform/shell.h"

#include "platform/error.h"
#include "platform/windows/system_error.h"

#include <windows.h>
#include <shellapi.h>

namespace tg {

std::unique_ptr<OpenerWatch> DesktopShell::openDocument(const std::filesystem::path& file, Answer answer)
{
    // The shell's "open" verb hands the file to the default browser and
    // answers when it has; SEE_MASK_FLAG_NO_UI keeps its own error box away,
    // since the game shows the failure in its own.
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    info.lpVerb = L"open";
    info.lpFile = file.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info))
        throw Error("The file " + file.string() + " could not be opened: " + systemMessage(GetLastError()));
    answer(std::nullopt);
    return std::make_unique<OpenerWatch>();
}

} // namespace tg
