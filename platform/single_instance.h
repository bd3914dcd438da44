#pragma once
// One running copy of the game per settings store. Two copies on one store
// would both write it when they end, each over the other's results, so a
// second start asks the running copy to come to the front and ends instead.
//
// The lock is an flock on a file named after the store's absolute path, in
// $XDG_RUNTIME_DIR or else in the store's folder: copies with other stores never
// meet, and the kernel drops the lock when its holder dies, however it dies.
// Beside it lies a named pipe the running copy reads: a second copy writes a
// byte to it to ask for the window. No signals, so a stale process id can
// never reach an unrelated process.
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
    const std::filesystem::path& requestPipe() const { return requestPipe_; } // beside the lock file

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

    private:
        friend class SingleInstance;
        Listener(int requests, int wake, std::filesystem::path pipe, std::function<void()> raise); // owns both descriptors
        void run();

        int requests_;
        int wake_;
        std::filesystem::path pipe_;
        std::function<void()> raise_;
        std::atomic<bool> stopping_ = false;
        std::thread thread_;
    };
    // Only for the copy that is first.
    [[nodiscard]] std::unique_ptr<Listener> listen(std::function<void()> raise);

private:
    void release() noexcept;

    std::filesystem::path lockFile_;
    std::filesystem::path requestPipe_;
    int lock_ = -1;
    int requestsRead_ = -1;
    // The running copy keeps a writer open too: with none, a reader sees end of file after every request.
    int requestsWrite_ = -1;
    bool first_ = false;
};

} // namespace tg
