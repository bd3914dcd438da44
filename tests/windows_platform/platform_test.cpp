// What the Windows platform layer does that can be seen without a window:
// one copy per store (across processes, the raise request, the lock dropped
// when its holder ends however it ends), the user's folders, arguments in
// UTF-8, and a game whose store, packs and installation lie under folders
// named in letters beyond ASCII, and the sleep refusal beside SDL's
// screen-saver switch.
#include "app/main_window.h"
#include "platform/single_instance.h"
#include "platform/sleep_inhibitor.h"
#include "platform/utf8_path.h"
#include "store/settings_store.h"
#include "tests/board_play.h"
#include "tests/portable.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>

#include <windows.h>

namespace tg::test {
namespace {

namespace fs = std::filesystem;

// UTF-8 spelled out, so the test does not hang on the source file's encoding.
const std::string kZoe = "Zo\xC3\xAB";                  // Zoë
const std::string kJuergen = "J\xC3\xBCrgen";           // Jürgen
const std::string kLodz = "\xC5\x81\xC3\xB3\x64\xC5\xBA"; // Łódź, beyond Latin-1

fs::path ownProgram()
{
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return path;
}

// Waits for a condition, polling, for up to a minute of real time.
template <class Condition> bool eventually(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Another copy: this test program started again, running only
// OtherCopy.Acts, which does what TG_OTHER_COPY asks on TG_OTHER_STORE.
class OtherCopy {
public:
    OtherCopy(const std::string& action, const fs::path& store, const fs::path& ready = {})
    {
        std::wstring commandLine = L"\"" + ownProgram().wstring() + L"\" --gtest_filter=OtherCopy.Acts";
        setEnvironment("TG_OTHER_COPY", action);
        setEnvironment("TG_OTHER_STORE", store.string());
        setEnvironment("TG_OTHER_READY", ready.string());
        STARTUPINFOW start{};
        start.cb = sizeof start;
        const bool started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process_);
        unsetEnvironment("TG_OTHER_COPY");
        unsetEnvironment("TG_OTHER_STORE");
        unsetEnvironment("TG_OTHER_READY");
        if (!started)
            throw Error("Cannot start another copy of " + ownProgram().string());
        CloseHandle(process_.hThread);
    }
    ~OtherCopy()
    {
        TerminateProcess(process_.hProcess, 99);
        WaitForSingleObject(process_.hProcess, INFINITE);
        CloseHandle(process_.hProcess);
    }
    OtherCopy(const OtherCopy&) = delete;
    OtherCopy& operator=(const OtherCopy&) = delete;

    // Ends it at once, as a crash or the task manager would.
    void kill()
    {
        TerminateProcess(process_.hProcess, 99);
        WaitForSingleObject(process_.hProcess, INFINITE);
    }
    // Its exit code once it ended by itself, -1 if it had not within a minute.
    int exitCode()
    {
        if (WaitForSingleObject(process_.hProcess, 60'000) != WAIT_OBJECT_0)
            return -1;
        DWORD code = 0;
        GetExitCodeProcess(process_.hProcess, &code);
        return static_cast<int>(code);
    }

private:
    PROCESS_INFORMATION process_{};
};

// A variable of the environment as a path, read wide: the narrow
// environment is in the system's code page, which cannot hold every name.
fs::path environmentPath(const wchar_t* name)
{
    const wchar_t* value = _wgetenv(name);
    return value ? fs::path(value) : fs::path();
}

// What the other copy does; skipped when the test program runs as itself.
TEST(OtherCopy, Acts)
{
    const std::string action = environmentPath(L"TG_OTHER_COPY").string();
    if (action.empty())
        GTEST_SKIP() << "runs only as the other copy started by the one-copy tests";
    const SingleInstance copy(environmentPath(L"TG_OTHER_STORE"));
    if (action == "ask") {
        if (copy.first())
            std::_Exit(10);
        copy.askRunningCopyToComeToFront();
        std::_Exit(0);
    }
    if (action == "hold") {
        if (!copy.first())
            std::_Exit(11);
        std::ofstream(environmentPath(L"TG_OTHER_READY")) << "holding";
        Sleep(INFINITE);
    }
    std::_Exit(12);
}

class WindowsSingleInstance : public ::testing::Test {
protected:
    void SetUp() override { folder_ = makeTemporaryFolder("tilegrove-one-copy-" + kZoe + "-"); }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path folder_;
};

TEST_F(WindowsSingleInstance, TheFirstCopyOfAStoreRunsAndASecondDoesNotWhateverTheCaseOfItsPath)
{
    const fs::path store = folder_ / "settings.db";
    const SingleInstance first(store);
    EXPECT_TRUE(first.first());
    EXPECT_TRUE(fs::exists(first.lockFile())) << first.lockFile();
    EXPECT_EQ(first.lockFile().parent_path(), fs::absolute(folder_));
    // Another name for the same file: Windows ignores the case of letters.
    const fs::path shouted = folder_ / "SETTINGS.DB";
    EXPECT_FALSE(SingleInstance(store).first());
    EXPECT_FALSE(SingleInstance(shouted).first());
    // Another store, another game.
    const SingleInstance other(folder_ / "other.db");
    EXPECT_TRUE(other.first());
    EXPECT_NE(other.lockFile(), first.lockFile());
    EXPECT_NE(other.requestPipe(), first.requestPipe());
}

TEST_F(WindowsSingleInstance, ASecondProcessIsNotFirstAndItsRequestReachesTheRunningCopy)
{
    const fs::path store = folder_ / "settings.db";
    SingleInstance first(store);
    ASSERT_TRUE(first.first());
    std::mutex mutex;
    std::condition_variable raised;
    int requests = 0;
    const auto listener = first.listen([&] {
        std::lock_guard lock(mutex);
        ++requests;
        raised.notify_all();
    });
    OtherCopy second("ask", store);
    EXPECT_EQ(second.exitCode(), 0) << "10: the second copy took the lock; 12: the other copy did not run";
    std::unique_lock lock(mutex);
    EXPECT_TRUE(raised.wait_for(lock, std::chrono::minutes(1), [&] { return requests > 0; }))
        << "the request never reached the running copy";
    EXPECT_EQ(requests, 1);
}

TEST_F(WindowsSingleInstance, ARequestBeforeTheListenerStartsIsKept)
{
    const fs::path store = folder_ / "settings.db";
    SingleInstance first(store);
    ASSERT_TRUE(first.first());
    SingleInstance(store).askRunningCopyToComeToFront();
    std::mutex mutex;
    std::condition_variable raised;
    bool heard = false;
    const auto listener = first.listen([&] {
        std::lock_guard lock(mutex);
        heard = true;
        raised.notify_all();
    });
    std::unique_lock lock(mutex);
    EXPECT_TRUE(raised.wait_for(lock, std::chrono::minutes(1), [&] { return heard; }));
}

TEST_F(WindowsSingleInstance, TheLockIsReleasedWhenTheFirstCopyEndsNormallyOrIsKilled)
{
    const fs::path store = folder_ / "settings.db";
    fs::path lockFile;
    {
        const SingleInstance first(store);
        ASSERT_TRUE(first.first());
        lockFile = first.lockFile();
    }
    EXPECT_FALSE(fs::exists(lockFile)) << "the lock file is deleted as it closes";
    EXPECT_TRUE(SingleInstance(store).first());

    const fs::path ready = folder_ / "ready";
    OtherCopy holder("hold", store, ready);
    ASSERT_TRUE(eventually([&] { return fs::exists(ready); })) << "the other copy never took the lock";
    EXPECT_FALSE(SingleInstance(store).first());
    holder.kill();
    EXPECT_TRUE(SingleInstance(store).first()) << "a killed copy still holds the lock";
}

TEST(WindowsUserFolders, TheSettingsLieInTheRoamingApplicationDataOfTheUser)
{
    const fs::path store = SettingsStore::defaultPath();
    EXPECT_TRUE(store.is_absolute()) << store;
    std::vector<std::string> names;
    for (const fs::path& part : store)
        names.push_back(part.string());
    ASSERT_GE(names.size(), 4u) << store;
    const std::vector<std::string> last(names.end() - 4, names.end());
    EXPECT_EQ(last, (std::vector<std::string>{"AppData", "Roaming", "Tilegrove", "settings.db"})) << store;
    // The same folder the system gives every program as %APPDATA%.
    const wchar_t* appData = _wgetenv(L"APPDATA");
    ASSERT_NE(appData, nullptr);
    EXPECT_EQ(store, fs::path(appData) / "Tilegrove" / "settings.db");
}

TEST(WindowsUserFolders, TheProgramsArgumentsArriveInUtf8)
{
    const fs::path folder = makeTemporaryFolder("tilegrove-arguments-");
    const std::string name = kZoe + " " + kLodz;
    const int code = runChildProgram({.words = {TG_TILEGROVE_PATH, name}, .out = folder / "out", .err = folder / "err"});
    const std::string said = programText(folder / "err");
    fs::remove_all(folder);
    EXPECT_EQ(code, 2);
    EXPECT_EQ(said.substr(0, said.find('\n')), "tilegrove: unexpected argument \"" + name + "\"") << said;
}

// Temporary folders (the harness's, with its store and installation) below
// a folder named in letters beyond ASCII, Latin-1 and beyond, until destroyed.
class UnicodeTemporaryFolder {
public:
    UnicodeTemporaryFolder()
    {
        const fs::path base = makeTemporaryFolder("tilegrove-unicode-");
        folder_ = base / pathFromUtf8(kZoe) / pathFromUtf8(kJuergen + " " + kLodz);
        fs::create_directories(folder_);
        for (const char* name : {"TMP", "TEMP"}) {
            const wchar_t* value = _wgetenv(fs::path(name).wstring().c_str());
            saved_.emplace_back(name, value ? std::optional<std::wstring>(value) : std::nullopt);
            setEnvironment(name, folder_.string());
        }
        base_ = base;
    }
    ~UnicodeTemporaryFolder()
    {
        for (const auto& [name, value] : saved_)
            if (value)
                _wputenv_s(fs::path(name).wstring().c_str(), value->c_str());
            else
                unsetEnvironment(name.c_str());
        fs::remove_all(base_);
    }
    const fs::path& path() const { return folder_; }

private:
    fs::path base_;
    fs::path folder_;
    std::vector<std::pair<std::string, std::optional<std::wstring>>> saved_;
};

TEST(WindowsUnicodePaths, TheStoreThePacksAndTheInstallationWorkBelowFoldersNamedBeyondAscii)
{
    const UnicodeTemporaryFolder unicode;
    ASSERT_EQ(fs::temp_directory_path().string().find(kJuergen + " " + kLodz) != std::string::npos, true)
        << fs::temp_directory_path();
    Harness h(withValues({{"Keyboard", 0}}));
    const fs::path settingsFile = h.settingsFile();
    const fs::path installFolder = h.installFolder();
    ASSERT_NE(installFolder.string().find(kLodz), std::string::npos) << installFolder;
    ASSERT_TRUE(h.running());
    EXPECT_TRUE(h.messageBoxes().empty()) << h.messageBoxes().front().text;
    // A card turns: its face is read from a pack below the folder.
    const std::string card = cellName(4, 1);
    ASSERT_TRUE(faceDown(h, card));
    h.click(card);
    EXPECT_TRUE(faceUp(h, card));
    h.sendMessage(ui::MessageKind::Close);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(h.exitCode(), 0);
    // The store is where it was asked to be, and holds the installation's
    // folder as it is spelt.
    ASSERT_TRUE(fs::exists(settingsFile)) << settingsFile;
    SettingsStore store(settingsFile);
    RegistryKey key(store, settingsKey, false);
    EXPECT_EQ(key.readString("InstallPath"), installFolder.string());
    key.close();
    // The store's own tool reads it by that name too.
    const fs::path out = unicode.path() / "tgstore-out";
    EXPECT_EQ(runChildProgram({.words = {TG_TGSTORE_PATH, "--store", settingsFile.string(), "get", settingsKey, "InstallPath"},
                               .out = out}),
              0);
    EXPECT_EQ(programText(out), installFolder.string() + "\n");
}

TEST(WindowsUnicodePaths, OneCopyAtATimeForAStoreBelowFoldersNamedBeyondAscii)
{
    const UnicodeTemporaryFolder unicode;
    const fs::path store = unicode.path() / "settings.db";
    const SingleInstance first(store);
    ASSERT_TRUE(first.first());
    EXPECT_EQ(first.lockFile().parent_path(), store.parent_path());
    EXPECT_FALSE(SingleInstance(store).first());
}

// The thread's execution state as it stands, read by setting it back: the
// call answers with the state it replaces.
EXECUTION_STATE currentExecutionState()
{
    const EXECUTION_STATE state = SetThreadExecutionState(ES_CONTINUOUS);
    SetThreadExecutionState(state);
    return state;
}

// The game refuses the screen saver and then a sleep as a parent's window
// opens, and gives both back as it closes; the two share the thread's state.
TEST(WindowsSleepRefusal, KeepsTheDisplayOnThatTheScreenSaversRefusalAskedAndGivesBothBack)
{
    ASSERT_EQ(SDL_setenv("SDL_VIDEODRIVER", "dummy", 1), 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SetThreadExecutionState(ES_CONTINUOUS);
    SleepInhibitor inhibitor;

    SDL_DisableScreenSaver();
    inhibitor.hold();
    EXPECT_EQ(currentExecutionState(), ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED);

    SDL_EnableScreenSaver();
    inhibitor.release();
    EXPECT_EQ(currentExecutionState(), ES_CONTINUOUS);

    // Alone, the sleep refusal keeps the system awake but lets the display rest.
    inhibitor.hold();
    EXPECT_EQ(currentExecutionState(), ES_CONTINUOUS | ES_SYSTEM_REQUIRED);
    inhibitor.release();
    EXPECT_EQ(currentExecutionState(), ES_CONTINUOUS);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
} // namespace tg::test
