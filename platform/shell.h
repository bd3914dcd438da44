#pragma once
// Opening a document with the desktop's default application. The viewer is
// started directly with an argument vector, never through a shell command
// line, so a path can never become a command.
#include <filesystem>

namespace tg {

class Shell {
public:
    virtual ~Shell() = default;
    // Starts the default viewer for the file and returns without waiting for it;
    // an error naming the file when no viewer could be started.
    virtual void openDocument(const std::filesystem::path& file) = 0;
};

// The desktop's own opener: xdg-open on Linux and the BSDs, open on macOS,
// the shell's "open" verb on Windows.
class DesktopShell : public Shell {
public:
    void openDocument(const std::filesystem::path& file) override;
};

} // namespace tg
