#include "platform/single_instance.h"

#include "platform/error.h"
#include "platform/windows/system_error.h"

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>

#include <windows.h>

namespace tg {

namespace fs = std::filesystem;

namespace {

// FNV-1a over the path's UTF-8 bytes, case folded: Windows paths name one
// file whatever the case of their letters.
std::string lockName(const fs::path& canonicalStore)
{
    std::wstring wide = canonicalStore.wstring();
    CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    std::uint64_t hash = 14695981039346656037ULL;
    for (const unsigned char c : fs::path(wide).string()) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return std::string("tilegrove-") + hex;
}

struct LockPaths {
    fs::path store; // resolved
    fs::path folder;
    std::string name;
};

LockPaths lockPaths(const fs::path& store)
{
    std::error_code ec;
    const fs::path absolute = fs::absolute(store, ec);
    if (ec)
        throw Error("Cannot find the full path of the settings store " + store.string() + ": " + ec.message());
    const fs::path folder = absolute.parent_path();
    fs::create_directories(folder, ec);
    if (ec)
        throw Error("Cannot create the folder " + folder.string() + " for the lock of the settings store: " + ec.message());
    const fs::path canonical = fs::weakly_canonical(absolute, ec);
    if (ec)
        throw Error("Cannot resolve the path of the settings store " + absolute.string() + ": " + ec.message());
    return {canonical, folder, lockName(canonical)};
}

// The lock file, deleted once its last holder closes it; null when another
// process holds it in a way `access` and `sharing` do not allow.
HANDLE openLock(const fs::path& lockFile, const fs::path& store, DWORD access, DWORD sharing)
{
    const HANDLE lock = CreateFileW(lockFile.c_str(), access | DELETE, sharing, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (lock != INVALID_HANDLE_VALUE)
        return lock;
    const DWORD error = GetLastError();
    // Another process has the file open (or its holder has just closed it, and it is being deleted).
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED)
        return nullptr;
    throw Error("Cannot open the lock file " + lockFile.string() + " of the settings store " + store.string() + ": " +
                systemMessage(error));
}

struct OwnedHandle {
    HANDLE handle = nullptr;
    explicit OwnedHandle(HANDLE h = nullptr) : handle(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    ~OwnedHandle()
    {
        if (handle)
            CloseHandle(handle);
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
};

} // namespace

// The lock file, opened for this process alone (no sharing) and deleted as it
// closes, and the event other copies set to ask for the window.
struct SingleInstance::Held {
    OwnedHandle lock;
    OwnedHandle requests;
};

struct SingleInstance::Listener::Waiting {
    OwnedHandle requests;
    OwnedHandle stop{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    std::string name;
};

SingleInstance::SingleInstance(const fs::path& store)
{
    const LockPaths paths = lockPaths(store);
    lockFile_ = paths.folder / (paths.name + ".lock");
    // The session's own namespace: another user's copy on the same computer has its own store anyway.
    requestPipe_ = fs::path("Local\\" + paths.name + ".raise");

    auto held = std::make_unique<Held>();
    // Shared with nobody: neither another copy nor tgstore opens it meanwhile.
    held->lock.handle = openLock(lockFile_, paths.store, GENERIC_READ | GENERIC_WRITE, 0);
    if (!held->lock.handle)
        return;
    first_ = true;
    held->requests.handle = CreateEventW(nullptr, FALSE, FALSE, requestPipe_.c_str());
    if (!held->requests.handle)
        throw Error("Cannot create the request event " + requestPipe_.string() + ": " + systemMessage());
    held_ = std::move(held);
}

SingleInstance::~SingleInstance() = default;

void SingleInstance::askRunningCopyToComeToFront() const
{
    const OwnedHandle event(OpenEventW(EVENT_MODIFY_STATE, FALSE, requestPipe_.c_str()));
    if (!event.handle) {
        // The running copy makes its event just after taking the lock: it is
        // still starting, and its window will open in front of the others anyway.
        if (GetLastError() == ERROR_FILE_NOT_FOUND)
            return;
        throw Error("Cannot open the request event " + requestPipe_.string() + " of the running copy: " + systemMessage());
    }
    // The system lets only the program the user just started bring a window to
    // the front: this copy passes that right on to the running one.
    AllowSetForegroundWindow(ASFW_ANY);
    if (!SetEvent(event.handle))
        throw Error("Cannot set the request event " + requestPipe_.string() + " of the running copy: " + systemMessage());
}

std::unique_ptr<SingleInstance::Listener> SingleInstance::listen(std::function<void()> raise)
{
    if (!first_)
        throw Error("Only the running copy can listen for requests: another copy holds the lock " + lockFile_.string());
    auto waiting = std::make_unique<Listener::Waiting>();
    waiting->name = requestPipe_.string();
    HANDLE process = GetCurrentProcess();
    if (!waiting->stop.handle ||
        !DuplicateHandle(process, held_->requests.handle, process, &waiting->requests.handle, 0, FALSE, DUPLICATE_SAME_ACCESS))
        throw Error("Cannot listen on the request event " + requestPipe_.string() + ": " + systemMessage());
    return std::unique_ptr<Listener>(new Listener(std::move(waiting), std::move(raise)));
}

SingleInstance::Listener::Listener(std::unique_ptr<Waiting> waiting, std::function<void()> raise)
    : waiting_(std::move(waiting)), raise_(std::move(raise))
{
    thread_ = std::thread([this] { run(); });
}

SingleInstance::Listener::~Listener()
{
    stopping_ = true;
    SetEvent(waiting_->stop.handle);
    thread_.join();
}

void SingleInstance::Listener::run()
{
    const HANDLE events[] = {waiting_->requests.handle, waiting_->stop.handle};
    for (;;) {
        const DWORD woken = WaitForMultipleObjects(2, events, FALSE, INFINITE);
        if (stopping_)
            return;
        // This thread has nobody to hand an error to but the terminal.
        if (woken != WAIT_OBJECT_0) {
            std::cerr << "Tilegrove: requests from other copies can no longer be read from " << waiting_->name << ": "
                      << systemMessage() << '\n';
            return;
        }
        try {
            raise_();
        } catch (const std::exception& error) {
            std::cerr << "Tilegrove: " << error.what() << '\n';
        }
    }
}

// The lock file, opened by any number of editors at once and never while the game has it.
struct StoreEditLock::Held {
    OwnedHandle lock;
};

StoreEditLock::StoreEditLock(const fs::path& store)
{
    const LockPaths paths = lockPaths(store);
    lockFile_ = paths.folder / (paths.name + ".lock");
    auto held = std::make_unique<Held>();
    held->lock.handle = openLock(lockFile_, paths.store, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    if (held->lock.handle)
        held_ = std::move(held);
}

StoreEditLock::~StoreEditLock() = default;

} // namespace tg
