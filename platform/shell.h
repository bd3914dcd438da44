#pragma once
// Opening a document with the desktop's default application. The viewer is
// started directly with an argument vector, never through a shell command
// line, so a path can never become a command.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tg {

// Watching a started opener for its answer; letting it go stops the watching
// (the opener runs on), after which its answer is no longer passed on.
class OpenerWatch {
public:
    virtual ~OpenerWatch() = default;
};

class Shell {
public:
    // Called once the opener has answered: nothing when it opened the
    // document, else why it could not. Called from any thread.
    using Answer = std::function<void(const std::optional<std::string>& failure)>;

    virtual ~Shell() = default;
    // Starts the default viewer for the file and returns without waiting for
    // it; an error naming the file when no opener could be started. `answer`
    // is called once the opener ends, while the returned watch is held.
    virtual std::unique_ptr<OpenerWatch> openDocument(const std::filesystem::path& file, Answer answer) = 0;
};

// The desktop's own opener: xdg-open on Linux, whose answer is its exit
// status; the shell's "open" verb on Windows, which answers at once.
class DesktopShell : public Shell {
public:
    std::unique_ptr<OpenerWatch> openDocument(const std::filesystem::path& file, Answer answer) override;
};

} // namespace tg
