// uninstall.exe: removes the installation it lies in, exactly the files its
// list (tilegrove-files.txt, written by the build) names and nothing else of
// the folder, then its Start-menu entry and Uninstall key. Each user's
// settings and Hall of Fame stay.
//
//   uninstall.exe [/S]    /S: silent, no questions; messages on standard error
//
// It returns when the work is done: unlike an uninstaller that hands its
// work to a copy of itself and ends at once, it runs in place and moves its
// own file out of the folder last (Windows lets a running program's file be
// renamed, never deleted). Exit codes: 0 removed, 1 failed (the installation
// left whole), 2 the game is running (nothing removed), 3 not confirmed.
#include "platform/windows/system_error.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

namespace tg {
namespace {

namespace fs = std::filesystem;

constexpr int exitDone = 0;
constexpr int exitFailed = 1;
constexpr int exitGameRunning = 2;
constexpr int exitNotConfirmed = 3;

constexpr const wchar_t* uninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tilegrove";
const std::string settingsStay =
    "Each user's settings and Hall of Fame stay, in that user's AppData\\Roaming\\Tilegrove folder: a later installation finds them again.";

struct Failure {
    int code;
    std::string message;
};

class Uninstaller {
public:
    Uninstaller(fs::path self, bool silent) : self_(std::move(self)), folder_(self_.parent_path()), silent_(silent) {}

    int run()
    {
        try {
            readList();
            refuseWhileInUse();
            if (!silent_ && !confirmed())
                return exitNotConfirmed;
            removeFiles();
            removeEntryAndKey();
            removeSelf();
            tell(MB_ICONINFORMATION, "Tilegrove was removed from " + folder_.string() + ".\n\n" + settingsStay);
            return exitDone;
        } catch (const Failure& failure) {
            tell(MB_ICONSTOP, failure.message);
            return failure.code;
        }
    }

private:
    void tell(UINT icon, const std::string& text) const
    {
        // A failure of a silent run reaches the script that ran it.
        const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
        if (icon == MB_ICONSTOP && error != nullptr && error != INVALID_HANDLE_VALUE)
            std::cerr << "Tilegrove uninstaller: " << text << std::endl;
        if (!silent_)
            MessageBoxW(nullptr, fs::path(text).c_str(), L"Remove Tilegrove", MB_OK | icon);
    }

    // The list: the files first, then the folders (ending in \), deepest first.
    void readList()
    {
        const fs::path list = folder_ / "tilegrove-files.txt";
        std::ifstream in(list, std::ios::binary);
        if (!in)
            throw Failure{exitFailed, "Cannot read " + list.string() + ", the list of the installation's files: " + systemMessage() +
                                          ". Without it nothing is removed; run the setup program again, which writes it."};
        for (std::string line; std::getline(in, line);) {
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
                line.pop_back();
            if (line.empty())
                continue;
            if (line.find("..") != std::string::npos || line.find(':') != std::string::npos || line.front() == '\\')
                throw Failure{exitFailed, "The list " + list.string() + " names \"" + line +
                                              "\", which is not a place inside the installation: nothing was removed."};
            if (line.back() == '\\')
                folders_.push_back(folder_ / line.substr(0, line.size() - 1));
            else if (!fs::equivalent(folder_ / line, self_, ignored_))
                files_.push_back(line);
        }
        files_.push_back("tilegrove-files.txt");
    }

    // The running game holds its program and libraries (and a parent's
    // tgstore its own): opening one for writing, shared with nobody, fails.
    void refuseWhileInUse() const
    {
        for (const fs::path& file : files_) {
            const HANDLE handle = CreateFileW((folder_ / file).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            if (handle != INVALID_HANDLE_VALUE) {
                CloseHandle(handle);
                continue;
            }
            if (GetLastError() == ERROR_SHARING_VIOLATION)
                throw Failure{exitGameRunning, "Tilegrove is running: " + (folder_ / file).string() +
                                                   " is in use. End the game (or the settings tool) and run the uninstaller again. Nothing was removed."};
        }
    }

    bool confirmed() const
    {
        const std::string question = "Remove Tilegrove from " + folder_.string() + "?\n\n" + settingsStay;
        return MessageBoxW(nullptr, fs::path(question).c_str(), L"Remove Tilegrove", MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
    }

    // Every listed file aside first, into a folder of the installation's own:
    // one that cannot go (the game started meanwhile) puts the others back.
    void removeFiles()
    {
        const fs::path aside = folder_ / ".tilegrove-removing";
        fs::remove_all(aside, ignored_);
        std::vector<fs::path> moved;
        for (const fs::path& file : files_) {
            const fs::path from = folder_ / file;
            if (!fs::exists(from, ignored_))
                continue;
            const fs::path to = aside / file;
            fs::create_directories(to.parent_path(), ignored_);
            if (!MoveFileExW(from.c_str(), to.c_str(), 0)) {
                const std::string reason = systemMessage();
                for (const fs::path& back : moved)
                    MoveFileExW((aside / back).c_str(), (folder_ / back).c_str(), 0);
                fs::remove_all(aside, ignored_);
                throw Failure{exitFailed, "Cannot remove " + from.string() + ": " + reason + ". The installation in " + folder_.string() +
                                              " was left as it was; end whatever uses it and run the uninstaller again."};
            }
            moved.push_back(file);
        }
        std::error_code error;
        fs::remove_all(aside, error);
        if (error)
            throw Failure{exitFailed, "Cannot delete " + aside.string() + ", which holds the removed files: " + error.message()};
        // A folder that holds anything else (a teacher's notes) stays with it.
        for (const fs::path& folder : folders_)
            RemoveDirectoryW(folder.c_str());
    }

    // The entry and the key are this installation's only when they name its folder.
    void removeEntryAndKey() const
    {
        wchar_t location[MAX_PATH * 4];
        DWORD size = sizeof location;
        if (RegGetValueW(HKEY_LOCAL_MACHINE, uninstallKey, L"InstallLocation", RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY, nullptr, location,
                         &size) != ERROR_SUCCESS ||
            !fs::equivalent(fs::path(location), folder_, ignored_))
            return;
        wchar_t* programs = nullptr;
        if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_CommonPrograms, 0, nullptr, &programs))) {
            DeleteFileW((fs::path(programs) / "Tilegrove.lnk").c_str());
            CoTaskMemFree(programs);
        }
        HKEY uninstall = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", 0,
                          KEY_ALL_ACCESS | KEY_WOW64_64KEY, &uninstall) == ERROR_SUCCESS) {
            const LSTATUS status = RegDeleteTreeW(uninstall, L"Tilegrove");
            RegCloseKey(uninstall);
            if (status != ERROR_SUCCESS)
                throw Failure{exitFailed, "The files are removed, but not the Uninstall key HKLM\\" + fs::path(uninstallKey).string() + ": " +
                                              systemMessage(static_cast<DWORD>(status))};
        }
    }

    // Out of the folder, into the temporary one on the same drive, to be
    // deleted when Windows next starts; then the folder, if nothing else is in it.
    void removeSelf() const
    {
        wchar_t temp[MAX_PATH + 1];
        const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
        const fs::path moved = fs::path(std::wstring(temp, length)) / ("tilegrove-uninstall-" + std::to_string(GetCurrentProcessId()) + ".exe");
        if (MoveFileExW(self_.c_str(), moved.c_str(), MOVEFILE_REPLACE_EXISTING)) {
            MoveFileExW(moved.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
            RemoveDirectoryW(folder_.c_str());
            return;
        }
        // The temporary folder is on another drive: this file and the folder go at the next start.
        MoveFileExW(self_.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
        MoveFileExW(folder_.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    }

    fs::path self_;
    fs::path folder_;
    bool silent_;
    std::vector<fs::path> files_;
    std::vector<fs::path> folders_;
    mutable std::error_code ignored_;
};

fs::path ownPath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return fs::path(path);
        }
        path.resize(path.size() * 2);
    }
}

} // namespace
} // namespace tg

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    int count = 0;
    const std::unique_ptr<wchar_t*, decltype(&LocalFree)> arguments(CommandLineToArgvW(GetCommandLineW(), &count), LocalFree);
    bool silent = false;
    for (int n = 1; arguments && n < count; ++n)
        silent = silent || CompareStringOrdinal(arguments.get()[n], -1, L"/S", -1, TRUE) == CSTR_EQUAL;
    return tg::Uninstaller(tg::ownPath(), silent).run();
}
