#include "platform/shell.h"

#include "platform/error.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

extern char** environ;

namespace tg {


namespace {

// What the opener's exit status says, in xdg-open's documented codes.
std::string statusMeaning(int status)
{
    switch (status) {
    case 1: return "it was called wrongly";
    case 2: return "the file was not found";
    case 3: return "no application to open it with was found";
    case 4: return "the application that should open it failed";
    default: return "it failed";
    }
}

// The answer passed on while the watch is held; the watch's end waits for an
// answer being passed on, so whoever it reaches is still there.
struct Answering {
    std::mutex mutex;
    Shell::Answer answer;
};

class ChildWatch : public OpenerWatch {
public:
    explicit ChildWatch(std::shared_ptr<Answering> answering) : answering_(std::move(answering)) {}
    ~ChildWatch() override
    {
        std::lock_guard lock(answering_->mutex);
        answering_->answer = nullptr;
    }

private:
    std::shared_ptr<Answering> answering_;
};

} // namespace

std::unique_ptr<OpenerWatch> DesktopShell::openDocument(const std::filesystem::path& file, Answer answer)
{
    const char* opener = "xdg-open";
    std::string argument = file.string();
    // xdg-open takes no "--": a path that starts with a dash is made absolute so it cannot read as an option.
    if (!argument.empty() && argument.front() == '-')
        argument = (std::filesystem::current_path() / file).string();
    char* argv[] = {const_cast<char*>(opener), argument.data(), nullptr};
    pid_t child = 0;
    const int failed = posix_spawnp(&child, opener, nullptr, nullptr, argv, environ);
    if (failed != 0)
        throw Error("The file " + file.string() + " could not be opened: " + opener + " could not be started (" +
                    std::strerror(failed) + ")");
    auto answering = std::make_shared<Answering>();
    answering->answer = std::move(answer);
    // The opener may run as long as the viewer it started (xdg-open without a
    // desktop of its own keeps the browser in its foreground): the waiting
    // thread is left to it, and passes nothing on once the watch has gone.
    std::thread([answering, child, name = file.string(), opener = std::string(opener)] {
        int status = 0;
        pid_t ended = 0;
        do
            ended = waitpid(child, &status, 0);
        while (ended < 0 && errno == EINTR);
        std::optional<std::string> failure;
        if (ended < 0)
            failure = "The file " + name + " may not have opened: " + opener + " could not be watched (" +
                      std::strerror(errno) + ")";
        else if (WIFSIGNALED(status))
            failure = "The file " + name + " could not be opened: " + opener + " was ended by signal " +
                      std::to_string(WTERMSIG(status));
        else if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
            failure = "The file " + name + " could not be opened: " + opener + " ended with status " +
                      std::to_string(WEXITSTATUS(status)) + " (" + statusMeaning(WEXITSTATUS(status)) + ")";
        std::lock_guard lock(answering->mutex);
        if (answering->answer)
            answering->answer(failure);
    }).detach();
    return std::make_unique<ChildWatch>(answering);
}

} // namespace tg
