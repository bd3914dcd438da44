#include "platform/single_instance.h"

#include "platform/error.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <iostream>
#include <string>

namespace tg {

namespace fs = std::filesystem;

namespace {

std::string systemError()
{
    return std::strerror(errno);
}

// The session's runtime folder, which the system empties at log-out; without
// one, the store's own folder.
fs::path lockFolder(const fs::path& absoluteStore)
{
    std::error_code ec;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime != '\0' && fs::path(runtime).is_absolute() && fs::is_directory(runtime, ec))
        return runtime;
    const fs::path folder = absoluteStore.parent_path();
    fs::create_directories(folder, ec);
    if (ec)
        throw Error("Cannot create the folder " + folder.string() + " for the lock of the settings store: " + ec.message());
    return folder;
}

// FNV-1a, spelled out: every build of the program must give one store the same name.
std::string lockName(const fs::path& canonicalStore)
{
    std::uint64_t hash = 14695981039346656037ULL;
    for (const unsigned char c : canonicalStore.string()) {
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
    const fs::path folder = lockFolder(absolute);
    // Resolved, so that every spelling of one store's path finds the same lock.
    const fs::path canonical = fs::weakly_canonical(absolute, ec);
    if (ec)
        throw Error("Cannot resolve the path of the settings store " + absolute.string() + ": " + ec.message());
    return {canonical, folder, lockName(canonical)};
}

int openLock(const fs::path& lockFile, const fs::path& store)
{
    // Close-on-exec: a program the game starts must not keep the lock after the game ends.
    const int lock = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0)
        throw Error("Cannot open the lock file " + lockFile.string() + " of the settings store " + store.string() + ": " +
                    systemError());
    return lock;
}

// False when another holds the lock in a way that excludes `how` (LOCK_EX or LOCK_SH).
bool takeLock(int lock, int how, const fs::path& lockFile, const fs::path& store)
{
    int locked = 0;
    while ((locked = ::flock(lock, how | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (locked == 0)
        return true;
    if (errno == EWOULDBLOCK)
        return false;
    throw Error("Cannot lock " + lockFile.string() + " for the settings store " + store.string() + ": " + systemError());
}

// Closes the descriptors it was given.
void closeAll(std::initializer_list<int> descriptors)
{
    for (const int fd : descriptors)
        if (fd >= 0)
            ::close(fd);
}

} // namespace

struct SingleInstance::Held {
    explicit Held(fs::path pipe) : requestPipe(std::move(pipe)) {}
    ~Held()
    {
        // Nobody will read it now; should the removal fail, the next running copy replaces it anyway.
        if (requestsRead >= 0)
            ::unlink(requestPipe.c_str());
        closeAll({requestsRead, requestsWrite, lock});
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

    const fs::path requestPipe;
    int lock = -1;
    int requestsRead = -1;
    // The running copy keeps a writer open too: with none, a reader sees end of file after every request.
    int requestsWrite = -1;
};

struct SingleInstance::Listener::Waiting {
    Waiting(int requestsRead, int wakeWrite, fs::path requestPipe) : requests(requestsRead), wake(wakeWrite), pipe(std::move(requestPipe)) {}
    ~Waiting() { closeAll({requests, wake}); }
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;

    const int requests;
    const int wake;
    const fs::path pipe;
};

SingleInstance::SingleInstance(const fs::path& store)
{
    const LockPaths paths = lockPaths(store);
    lockFile_ = paths.folder / (paths.name + ".lock");
    requestPipe_ = paths.folder / (paths.name + ".raise");

    auto held = std::make_unique<Held>(requestPipe_);
    {
        held->lock = openLock(lockFile_, paths.store);
        if (!takeLock(held->lock, LOCK_EX, lockFile_, paths.store))
            return; // the running copy holds it; ours is closed as `held` goes
        first_ = true;

        // Only the holder of the lock touches the pipe, so replacing whatever lies there is safe.
        if (::unlink(requestPipe_.c_str()) != 0 && errno != ENOENT)
            throw Error("Cannot remove the old request pipe " + requestPipe_.string() + ": " + systemError());
        if (::mkfifo(requestPipe_.c_str(), 0600) != 0)
            throw Error("Cannot create the request pipe " + requestPipe_.string() + ": " + systemError());
        held->requestsRead = ::open(requestPipe_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (held->requestsRead >= 0)
            held->requestsWrite = ::open(requestPipe_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        // Only opening had to be non-blocking: the listener waits in read().
        const int flags = held->requestsWrite >= 0 ? ::fcntl(held->requestsRead, F_GETFL) : -1;
        if (flags < 0 || ::fcntl(held->requestsRead, F_SETFL, flags & ~O_NONBLOCK) != 0)
            throw Error("Cannot open the request pipe " + requestPipe_.string() + ": " + systemError());
    }
    held_ = std::move(held);
}

SingleInstance::~SingleInstance() = default;

void SingleInstance::askRunningCopyToComeToFront() const
{
    const int pipe = ::open(requestPipe_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (pipe < 0) {
        // The running copy opens its pipe just after taking the lock: it is still
        // starting, and its window will open in front of the others anyway.
        if (errno == ENXIO || errno == ENOENT)
            return;
        throw Error("Cannot open the request pipe " + requestPipe_.string() + " of the running copy: " + systemError());
    }
    struct stat info {};
    if (::fstat(pipe, &info) != 0 || !S_ISFIFO(info.st_mode)) {
        ::close(pipe);
        throw Error("The request pipe " + requestPipe_.string() + " of the running copy is not a pipe");
    }
    const char request = 'r';
    ssize_t written = 0;
    while ((written = ::write(pipe, &request, 1)) < 0 && errno == EINTR) {
    }
    const int error = errno;
    ::close(pipe);
    // A full pipe holds requests the running copy has yet to read: one more would add nothing.
    if (written < 0 && error != EAGAIN)
        throw Error("Cannot write to the request pipe " + requestPipe_.string() + " of the running copy: " +
                    std::strerror(error));
}

std::unique_ptr<SingleInstance::Listener> SingleInstance::listen(std::function<void()> raise)
{
    if (!first_)
        throw Error("Only the running copy can listen for requests: another copy holds the lock " + lockFile_.string());
    // Copies of its own keep the pipe open for the listener, whichever of the two ends first.
    const int requests = ::fcntl(held_->requestsRead, F_DUPFD_CLOEXEC, 0);
    const int wake = requests >= 0 ? ::fcntl(held_->requestsWrite, F_DUPFD_CLOEXEC, 0) : -1;
    if (wake < 0) {
        const std::string reason = systemError();
        closeAll({requests});
        throw Error("Cannot listen on the request pipe " + requestPipe_.string() + ": " + reason);
    }
    return std::unique_ptr<Listener>(new Listener(std::make_unique<Listener::Waiting>(requests, wake, requestPipe_), std::move(raise)));
}

SingleInstance::Listener::Listener(std::unique_ptr<Waiting> waiting, std::function<void()> raise)
    : waiting_(std::move(waiting)), raise_(std::move(raise))
{
    // Signals belong to the event loop's thread (SDL turns SIGTERM into a quit
    // there): the thread starts with all of them blocked, as it inherits the mask.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    try {
        thread_ = std::thread([this] { run(); });
    } catch (...) {
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        throw;
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

SingleInstance::Listener::~Listener()
{
    stopping_ = true;
    // Any byte ends the wait in read(); should the pipe be full, the reader has bytes to wake on already.
    const char wake = 's';
    while (::write(waiting_->wake, &wake, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
}

void SingleInstance::Listener::run()
{
    char batch[64];
    for (;;) {
        const ssize_t got = ::read(waiting_->requests, batch, sizeof batch);
        if (got < 0 && errno == EINTR)
            continue;
        if (stopping_)
            return;
        // This thread has nobody to hand an error to but the terminal.
        if (got <= 0) {
            std::cerr << "Tilegrove: requests from other copies can no longer be read from " << waiting_->pipe.string() << ": "
                      << (got < 0 ? systemError() : std::string("the pipe was closed")) << '\n';
            return;
        }
        try {
            raise_();
        } catch (const std::exception& error) {
            std::cerr << "Tilegrove: " << error.what() << '\n';
        }
    }
}

struct StoreEditLock::Held {
    explicit Held(int descriptor) : lock(descriptor) {}
    ~Held() { ::close(lock); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

    const int lock;
};

StoreEditLock::StoreEditLock(const fs::path& store)
{
    const LockPaths paths = lockPaths(store);
    lockFile_ = paths.folder / (paths.name + ".lock");
    auto held = std::make_unique<Held>(openLock(lockFile_, paths.store));
    if (takeLock(held->lock, LOCK_SH, lockFile_, paths.store))
        held_ = std::move(held);
}

StoreEditLock::~StoreEditLock() = default;

} // namespace tg
