// One running copy per settings store: which starts meet, where the lock lives,
// that it ends with its holder however the holder ends, and the request that
// brings the running copy to the front.
#include "platform/error.h"
#include "platform/single_instance.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program; posix_spawnp takes it to give cat the test's
// environment.
extern char** environ;

namespace tg {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Counts the running copy's raises, which arrive on the listener's thread.
class Raises {
public:
    std::function<void()> callback()
    {
        // The callback keeps a pointer to this object, so a Raises has to outlive the listener it
        // is given to; the tests declare it first.
        return [this] {
            std::lock_guard lock(mutex_);
            ++count_;
            changed_.notify_all();
        };
    }
    bool waitFor(int count)
    {
        std::unique_lock lock(mutex_);
        // Returns at once if the count is already reached, and false after 10 seconds, so a lost
        // request fails the test and does not hang it. The >= lets extra raises pass; a test that
        // minds them checks count() too.
        return changed_.wait_for(lock, 10s, [&] { return count_ >= count; });
    }
    int count()
    {
        std::lock_guard lock(mutex_);
        return count_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

// A child process that is killed and reaped however the test ends.
struct Child {
    pid_t pid = -1;
    ~Child()
    {
        // The guard matters: kill with 0 or -1 signals a whole group or every process within
        // reach. Tests that have reaped the child themselves set pid back to -1, as the number may
        // by then belong to another process.
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() / ("tilegrove-single-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "run");
        if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"))
            savedRuntime_ = runtime;
        ::setenv("XDG_RUNTIME_DIR", (folder_ / "run").c_str(), 1);
    }
    void TearDown() override
    {
        if (savedRuntime_)
            ::setenv("XDG_RUNTIME_DIR", savedRuntime_->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
        fs::remove_all(folder_);
    }
    fs::path store(const std::string& relative = "a/settings.db") const { return folder_ / relative; }

    fs::path folder_;
    // Stays empty when the variable was not set, so that TearDown can unset it again; a variable
    // set to "" is a different state.
    std::optional<std::string> savedRuntime_;
};

TEST_F(SingleInstanceTest, OnlyStartsOnTheSameStoreMeet)
{
    struct Case {
        const char* name;
        const char* first;
        const char* second;
        bool sameStore;
    };
    const Case cases[] = {
        {"the same path", "a/settings.db", "a/settings.db", true},
        {"the same path with . and ..", "a/settings.db", "a/./b/../settings.db", true},
        {"the same folder through a symbolic link", "a/settings.db", "link/settings.db", true},
        {"another folder", "a/settings.db", "b/settings.db", false},
        {"another file in the same folder", "a/settings.db", "a/other.db", false},
    };
    // The folder has to exist for the link to lead to it. No a/b is made, so the path through it
    // has to be reduced to a/settings.db without walking it.
    fs::create_directories(folder_ / "a");
    fs::create_directory_symlink(folder_ / "a", folder_ / "link");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SingleInstance running(store(c.first));
        // Both objects live in one process, so the lock has to set two opens of one file against
        // each other; POSIX record locks, which belong to the process, would let both be first.
        SingleInstance next(store(c.second));
        EXPECT_TRUE(running.first());
        EXPECT_EQ(next.first(), !c.sameStore);
        EXPECT_EQ(next.lockFile() == running.lockFile(), c.sameStore);
    }
}

TEST_F(SingleInstanceTest, LockLivesInTheRuntimeFolderElseBesideTheStore)
{
    struct Case {
        const char* name;
        std::optional<std::string> runtime;
        fs::path expectedFolder;
    };
    const Case cases[] = {
        {"runtime folder set", (folder_ / "run").string(), folder_ / "run"},
        {"runtime folder unset", std::nullopt, folder_ / "a"},
        {"runtime folder empty", "", folder_ / "a"},
        {"runtime folder relative", "run", folder_ / "a"},
        {"runtime folder missing", (folder_ / "missing").string(), folder_ / "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting without the folder shows that a lock kept beside the store also gets its folder
        // created.
        fs::remove_all(folder_ / "a");
        if (c.runtime)
            ::setenv("XDG_RUNTIME_DIR", c.runtime->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
        SingleInstance running(store());
        EXPECT_TRUE(running.first());
        EXPECT_EQ(running.lockFile().parent_path(), c.expectedFolder);
        EXPECT_EQ(running.requestPipe().parent_path(), c.expectedFolder);
        EXPECT_TRUE(fs::is_regular_file(running.lockFile()));
        EXPECT_TRUE(fs::is_fifo(running.requestPipe()));
    }
}

TEST_F(SingleInstanceTest, LockEndsWhenItsHolderCloses)
{
    std::optional<SingleInstance> running(std::in_place, store());
    ASSERT_TRUE(running->first());
    EXPECT_FALSE(SingleInstance(store()).first());
    running.reset();
    EXPECT_TRUE(SingleInstance(store()).first());
}

TEST_F(SingleInstanceTest, LockEndsWhenItsHolderIsKilled)
{
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    Child holder{::fork()};
    ASSERT_GE(holder.pid, 0);
    // The child must not fall back into the test, whose TearDown would remove the shared folder:
    // it waits with the lock held until it is killed, or leaves through _exit, which runs no
    // destructors.
    if (holder.pid == 0) {
        ::close(ready[0]);
        // This is also what is sent when the constructor throws, so the parent fails on the answer
        // and need not wait out the poll.
        char held = 'n';
        try {
            SingleInstance running(store());
            held = running.first() ? 'y' : 'n';
            if (::write(ready[1], &held, 1) == 1)
                for (;;)
                    ::pause();
        } catch (...) {
        }
        (void)!::write(ready[1], &held, 1);
        ::_exit(1);
    }
    ::close(ready[1]);
    pollfd ready_to_read{ready[0], POLLIN, 0};
    char held = 0;
    ASSERT_EQ(::poll(&ready_to_read, 1, 10'000), 1);
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(held, 'y');
    EXPECT_FALSE(SingleInstance(store()).first());

    // SIGKILL lets no destructor run, so the lock can end only by the system closing the dead
    // process's files. The waitpid below makes sure that has happened before the next start tries.
    ASSERT_EQ(::kill(holder.pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(holder.pid, &status, 0), holder.pid);
    holder.pid = -1;
    ASSERT_TRUE(WIFSIGNALED(status));
    SingleInstance next(store());
    EXPECT_TRUE(next.first());
    // The dead holder's pipe was replaced: requests reach the new holder.
    Raises raises;
    const auto listener = next.listen(raises.callback());
    SingleInstance(store()).askRunningCopyToComeToFront();
    EXPECT_TRUE(raises.waitFor(1));
}

TEST_F(SingleInstanceTest, ProgramsTheGameStartsInheritNeitherTheLockNorThePipe)
{
    std::optional<SingleInstance> running(std::in_place, store());
    ASSERT_TRUE(running->first());
    Raises raises;
    auto listener = running->listen(raises.callback());

    // `cat` waits on its input until the test closes it, as an opener outlives the game.
    int input[2];
    // Close-on-exec keeps both ends out of cat; the dup2 below gives it a copy of the read end as
    // its input, without that flag. If cat held the write end too, it would not see the end of its
    // input and the waitpid below would hang.
    ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    char cat[] = "cat";
    char* argv[] = {cat, nullptr};
    Child opener;
    const int spawned = ::posix_spawnp(&opener.pid, "cat", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ASSERT_EQ(spawned, 0);

    std::vector<fs::path> inherited;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(opener.pid) + "/fd")) {
        std::error_code error;
        inherited.push_back(fs::read_symlink(fd.path(), error));
    }
    // An empty list would let the loop below pass without checking anything.
    EXPECT_FALSE(inherited.empty());
    for (const fs::path& file : inherited) {
        EXPECT_NE(file, running->lockFile());
        EXPECT_NE(file, running->requestPipe());
    }

    // The listener goes before the instance it came from. The child cat is still alive here, so a
    // lock it had inherited could keep the next start from being first.
    listener.reset();
    running.reset();
    EXPECT_TRUE(SingleInstance(store()).first());
    ::close(input[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(opener.pid, &status, 0), opener.pid);
    opener.pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(SingleInstanceTest, RequestsReachTheRunningCopy)
{
    SingleInstance running(store());
    SingleInstance next(store());
    ASSERT_TRUE(running.first());
    ASSERT_FALSE(next.first());
    Raises raises;
    {
        // Asked while the running copy is still starting: kept until it listens.
        next.askRunningCopyToComeToFront();
        const auto listener = running.listen(raises.callback());
        EXPECT_TRUE(raises.waitFor(1));
        next.askRunningCopyToComeToFront();
        EXPECT_TRUE(raises.waitFor(2));
    }
    // Checked after the listener has ended: two requests must have made exactly two raises, which
    // waitFor alone would not show.
    EXPECT_EQ(raises.count(), 2);
}

TEST_F(SingleInstanceTest, NoRequestNoRaise)
{
    SingleInstance running(store());
    Raises raises;
    // Starts a listener and ends it at once: ending it must not count as a request.
    running.listen(raises.callback()).reset();
    EXPECT_EQ(raises.count(), 0);
}

// Threads of this process that block the signals a desktop ends or wakes a program with.
int threadsDeafToSignals()
{
    int deaf = 0;
    // Each entry is one thread of this process; if a thread ends meanwhile, its status cannot be
    // read and it is not counted.
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("SigBlk:", 0) != 0)
                continue;
            // The text after "SigBlk:" is a hexadecimal mask with signal n at bit n - 1: SIGTERM,
            // 15 on Linux, is bit 14 or 0x4000. A thread counts only when all six signals are
            // blocked.
            const unsigned long long blocked = std::stoull(line.substr(7), nullptr, 16);
            bool all = true;
            for (const int signal : {SIGHUP, SIGINT, SIGTERM, SIGUSR1, SIGUSR2, SIGCHLD})
                all = all && (blocked >> (signal - 1) & 1U) != 0;
            deaf += all ? 1 : 0;
        }
    }
    return deaf;
}

TEST_F(SingleInstanceTest, TheListenerLeavesSignalsToTheLoop)
{
    SingleInstance running(store());
    const int before = threadsDeafToSignals();
    Raises raises;
    const auto listener = running.listen(raises.callback());
    // A thread being created blocks all signals for a moment: look once it has answered.
    SingleInstance(store()).askRunningCopyToComeToFront();
    ASSERT_TRUE(raises.waitFor(1));
    // The one more is the listener's thread: as it blocks these signals, the system hands those
    // sent to the process to other threads, where the loop can take them. Comparing with before
    // leaves out threads that blocked them already.
    EXPECT_EQ(threadsDeafToSignals(), before + 1);
}

TEST_F(SingleInstanceTest, OnlyTheRunningCopyListens)
{
    SingleInstance running(store());
    SingleInstance next(store());
    Raises raises;
    try {
        const auto listener = next.listen(raises.callback());
        FAIL() << "a copy that is not first listened";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find(next.lockFile().string()), std::string::npos) << error.what();
    }
}

TEST_F(SingleInstanceTest, AskingACopyStillStartingOrAStrangePipe)
{
    struct Case {
        const char* name;
        void (*replacePipe)(const fs::path&);
        bool error; // the message names the pipe
    };
    const Case cases[] = {
        {"no pipe yet", [](const fs::path& pipe) { fs::remove(pipe); }, false},
        {"a pipe nobody reads yet",
         [](const fs::path& pipe) {
             fs::remove(pipe);
             ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
         },
         false},
        {"a regular file",
         [](const fs::path& pipe) {
             fs::remove(pipe);
             // Empty at first, so the size check below catches even one byte written.
             std::ofstream(pipe) << "";
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SingleInstance running(store());
        SingleInstance next(store());
        ASSERT_FALSE(next.first());
        // The path is replaced after both copies were made, so next meets by name what running did
        // not create. On a pipe without a reader a blocking open for writing would wait for one,
        // so asking has to give up by itself, without an error.
        c.replacePipe(next.requestPipe());
        try {
            next.askRunningCopyToComeToFront();
            EXPECT_FALSE(c.error);
        } catch (const Error& error) {
            EXPECT_TRUE(c.error) << error.what();
            EXPECT_NE(std::string(error.what()).find(next.requestPipe().string()), std::string::npos) << error.what();
        }
        if (c.error) {
            EXPECT_EQ(fs::file_size(next.requestPipe()), 0U) << "a request was written into a file that is not a pipe";
        }
    }
}

TEST_F(SingleInstanceTest, ErrorsNameWhatFailed)
{
    // Both names are taken before the loop changes XDG_RUNTIME_DIR, on which they depend; the
    // temporaries end at once and leave the lock free.
    const fs::path lockFile = SingleInstance(store()).lockFile();
    const fs::path pipe = SingleInstance(store()).requestPipe();
    struct Case {
        const char* name;
        fs::path occupied; // by a file when the path must be a folder, else by a folder
        bool byFile;
        std::optional<std::string> runtime;
    };
    // The first case unsets the runtime folder so that the lock goes beside the store, where "a"
    // is a file and cannot hold it.
    const Case cases[] = {
        {"a file where the store's folder goes", folder_ / "a", true, std::nullopt},
        {"a folder where the lock file goes", lockFile, false, (folder_ / "run").string()},
        {"a folder where the pipe goes", pipe, false, (folder_ / "run").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder_ / "a");
        fs::remove_all(folder_ / "run");
        fs::create_directories(folder_ / "run");
        // A folder in the way gets an entry inside, so it cannot be removed like an empty one to
        // make room.
        if (c.byFile)
            std::ofstream(c.occupied) << "not a folder";
        else
            fs::create_directories(c.occupied / "inside");
        if (c.runtime)
            ::setenv("XDG_RUNTIME_DIR", c.runtime->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
        try {
            SingleInstance running(store());
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_NE(std::string(error.what()).find(c.occupied.string()), std::string::npos) << error.what();
        }
    }
}

} // namespace
} // namespace tg
