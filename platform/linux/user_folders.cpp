// Where the user's settings and photos are on Linux: the XDG base and user
// folders. And the small things of platform/system.h.
#include "platform/photo_folder.h"
#include "platform/settings_store.h"
#include "platform/system.h"

#include "platform/error.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <iterator>
#include <string>

#include <malloc.h>
#include <pwd.h>
#include <unistd.h>

namespace tg {

namespace fs = std::filesystem;

std::filesystem::path SettingsStore::defaultPath()
{
    // A relative XDG_CONFIG_HOME is invalid by the XDG rules and is ignored.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && *xdg != '\0' && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "tilegrove" / "settings.db";
    const char* home = std::getenv("HOME");
    // The password database is not asked here, unlike in myPicturesFolder: without a usable
    // variable there is no path to return.
    if (home == nullptr || *home == '\0')
        throw Error("Cannot find where to keep the settings: neither XDG_CONFIG_HOME nor HOME is set");
    return fs::path(home) / ".config" / "tilegrove" / "settings.db";
}

std::filesystem::path xdgPicturesDirectory(std::string_view userDirs, const std::filesystem::path& home)
{
    // Lines of the form XDG_PICTURES_DIR="$HOME/yyy" or XDG_PICTURES_DIR="/yyy",
    // yyy shell-escaped; the last one counts. Anything else is not read.
    std::optional<std::filesystem::path> found;
    std::size_t start = 0;
    // The bound is inclusive: a text ending in a newline gives one last empty line, which is
    // skipped, and start then passes the size and ends the loop.
    while (start <= userDirs.size()) {
        // Without a further newline find returns npos; the cap at the size lets an unterminated
        // last line be read too.
        const std::size_t end = std::min(userDirs.find('\n', start), userDirs.size());
        std::string_view line = userDirs.substr(start, end - start);
        // Moved on before the line is parsed, so that every continue below goes to the next line.
        start = end + 1;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        constexpr std::string_view key = "XDG_PICTURES_DIR";
        if (!line.starts_with(key))
            continue;
        line.remove_prefix(key.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        // This also turns away longer names that share the prefix: XDG_PICTURES_DIRS leaves an S
        // where the equals sign must be.
        if (!line.starts_with("=\""))
            continue;
        line.remove_prefix(2);
        std::string value;
        bool closed = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            // A backslash makes the next character literal, so \" adds a quote to the value
            // instead of closing it.
            if (line[i] == '\\' && i + 1 < line.size()) {
                value += line[++i];
            } else if (line[i] == '"') {
                closed = true;
                break;
            } else {
                value += line[i];
            }
        }
        // An unterminated value is dropped whole, and an earlier valid line keeps its effect.
        if (!closed)
            continue;
        constexpr std::string_view homeVariable = "$HOME";
        // The name must end there or be followed by a slash: $HOMES/x is not under the home
        // folder, and being no absolute path either, it is ignored.
        if (value.starts_with(homeVariable) && (value.size() == homeVariable.size() || value[homeVariable.size()] == '/')) {
            const std::string rest = value.substr(homeVariable.size());
            // "$HOME" and "$HOME/" both mean home itself. For "$HOME/Bilder" the rest is
            // "/Bilder", and its slash must go, as joining an absolute path would discard home.
            found = rest.size() <= 1 ? home : home / rest.substr(1);
        } else if (value.starts_with('/')) {
            found = std::filesystem::path(value);
        }
    }
    return found ? *found : home / "Pictures";
}

// Reads user-dirs.dirs from the configuration folder and lets xdgPicturesDirectory choose; an
// unreadable file leaves the text empty, so a home of /home/a gives /home/a/Pictures/Tilegrove.
// The folder is only named here, not created.
std::filesystem::path myPicturesFolder()
{
    std::filesystem::path home;
    if (const char* variable = std::getenv("HOME"); variable && *variable) {
        home = variable;
    } else if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) {
        home = user->pw_dir;
    }
    std::filesystem::path config = home / ".config";
    // As in defaultPath, a relative value is ignored and .config under home stays in use.
    if (const char* variable = std::getenv("XDG_CONFIG_HOME"); variable && *variable == '/')
        config = variable;
    std::string userDirs;
    std::ifstream in(config / "user-dirs.dirs");
    if (in)
        userDirs.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return xdgPicturesDirectory(userDirs, home) / "Tilegrove";
}

std::string shellQuoted(const std::string& text)
{
    std::string quoted = "'";
    // A single quote cannot be escaped inside single quotes, so each one closes the quoting, adds
    // an escaped quote and opens it again.
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

const char* const settingsToolFileName = "tgstore";

bool namesReservedDevice(const fs::path&)
{
    return false;
}

std::vector<fs::path> fontFolders()
{
    return {"/usr/share/fonts/truetype/liberation", "/usr/share/fonts/truetype/liberation2", "/usr/local/share/fonts"};
}

void returnFreedMemory()
{
    malloc_trim(0);
}

std::vector<std::string> commandLineArguments(int argc, char** argv)
{
    // Starts at 1 to leave out the program's own name.
    return std::vector<std::string>(argv + 1, argv + argc);
}

bool standardErrorIsTerminal()
{
    return isatty(STDERR_FILENO) != 0;
}

void attachToStartingTerminal()
{
    // A program inherits its terminal's streams here: nothing to attach.
}

} // namespace tg
