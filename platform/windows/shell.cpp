#include "platform/shell.h"

#include "platform/error.h"

#include <windows.h>
#include <shellapi.h>

namespace tg {

namespace {

// FormatMessage's words for a system error code, without the line break it ends with.
std::string systemMessage(DWORD code)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                        code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring words = length ? std::wstring(text, length) : L"error " + std::to_wstring(code);
    LocalFree(text);
    while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' || words.back() == L'.'))
        words.pop_back();
    return std::filesystem::path(words).string();
}

} // namespace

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
