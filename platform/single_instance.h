#pragma once
// One running copy of the game per settings store. Two copies on one store
// would both write it when they end, each over the other's results, so a
// second start asks the running copy to come to the front and ends instead.
//
// The lock is named after the store's absolute path, so copies with other
// stores never meet, and the system drops it when its holder dies, however it
// dies. On Linux it is an flock on a file in $XDG_RUNTIME_DIR or else in the
// store's folder, and beside it lies a named pipe the running copy reads: a
// second copy writes a byte to it to ask for the window. On Windows the file
// is opened for this process alone, in the store's folder, and the request is
// a named event the running copy waits on. No signals or process ids, so a
// stale one can never reach an unrelated process.
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

namespace tg {

class SingleInstance {
public:
    // Takes the lock of `store` unless a running copy holds it. An error naming
    // the file or folder when the lock or its pipe cannot be made.
    explicit SingleInstance(const std::filesystem::path& store);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this copy holds the lock and may run.
    bool first() const { return first_; }
    const std::filesystem::path& lockFile() const { return lockFile_; }
    // Where a second copy's request goes: the pipe beside the lock file on
    // Linux, the event's name on Windows.
    const std::filesystem::path& requestPipe() const { return requestPipe_; }

    // For a copy that is not first: asks the running copy to bring its window to
    // the front. An error naming the pipe when the request cannot be written.
    void askRunningCopyToComeToFront() const;

    // Calls `raise` on a thread of its own for each batch of requests from other
    // copies, those already waiting included, until the listener is destroyed.
    // `raise` must be safe to call from another thread.
    class Listener {
    public:
        ~Listener(); // once it returns, `raise` is not called again
        Listener(const Listener&) = delete;
        Listener& operator=(const Listener&) = delete;

        // What the listening thread waits on, defined by each system's own file.
        struct Waiting;

    private:
        friend class SingleInstance;
        Listener(std::unique_ptr<Waiting> waiting, std::function<void()> raise);
        void run();

        std::unique_ptr<Waiting> waiting_;
        std::function<void()> raise_;
        std::atomic<bool> stopping_ = false;
        std::thread thread_;
    };
    // Only for the copy that is first.
    [[nodiscard]] std::unique_ptr<Listener> listen(std::function<void()> raise);

private:
    // The lock and the request channel as the system hands them out, defined
    // by each system's own file; released when the copy ends.
    struct Held;

    std::filesystem::path lockFile_;
    std::filesystem::path requestPipe_;
    std::unique_ptr<Held> held_;
    bool first_ = false;
};

// The lock again, shared, for a program that changes the store while the game
// is closed (tgstore): the game writes every setting as it ends, so a change
// made while it runs would be undone. Any number of such programs hold it at
// once, and a game started meanwhile ends as a second copy does; while the
// game runs it is not taken.
class StoreEditLock {
public:
    // Takes a share of the lock of `store` unless the game holds it. An error
    // naming the file or folder when the lock cannot be made.
    explicit StoreEditLock(const std::filesystem::path& store);
    ~StoreEditLock();
    StoreEditLock(const StoreEditLock&) = delete;
    StoreEditLock& operator=(const StoreEditLock&) = delete;

    // False when the game runs on the store.
    bool held() const { return held_ != nullptr; }
    const std::filesystem::path& lockFile() const { return lockFile_; }

private:
    // The shared lock as the system hands it out, defined by each system's own file.
    struct Held;

    std::filesystem::path lockFile_;
    std::unique_ptr<Held> held_;
};

} // namespace tg
