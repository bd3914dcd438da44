/*
 * Decides from the arguments alone whether the run ends before the game starts. The whole line is
 * scanned before anything goes to out, so "--help --bogus" gives only the usage error on err. An
 * empty result tells main to go on and start the game.
 */
#include "app/command_line.h"

#include "settings/build_info.h"

#include <string>
#include <string_view>

namespace tg {

namespace {

const std::string usage =
    std::string("Usage: tilegrove [--help | --version]\n"
    "Tilegrove, a memory card game for young children. Started without options it\n"
    "fills the screen until a parent leaves it with Exit and the parental lock.\n"
    "\n"
    "  -h, --help     print this help and end\n"
    "  --version      print the version and end\n"
    "\n"
    "Each user's settings are kept in ") + build::settingsPlace + "; tgstore shows\n"
    "and changes them.\n"
    "Exit status: 0 after a normal end, 1 when the start failed (the message says\n"
    "why), 2 for a wrong usage, 3 when the game was already running (it comes to\n"
    "the front).\n";

} // namespace

std::optional<int> answerCommandLine(std::span<char* const> arguments, std::ostream& out, std::ostream& err)
{
    bool help = false;
    bool version = false;
    // Index 0 holds the program's own name, so the scan starts at 1.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            help = true;
        } else if (argument == "--version") {
            version = true;
        } else {
            err << "tilegrove: " << (argument.starts_with('-') ? "unknown option" : "unexpected argument") << " \""
                << argument << "\"\n"
                << usage;
            return exitWrongUsage;
        }
    }
    // Help wins when both options are given, in either order.
    if (help)
        out << usage;
    else if (version)
        out << "Tilegrove " << build::version << '\n';
    else
        return std::nullopt;
    // Buffered text may fail only when it is really written, on a full disk for instance; flushing
    // first lets the stream's state decide the exit code.
    out.flush();
    if (out)
        return 0;
    err << "tilegrove: standard output cannot be written\n";
    return 1;
}

} // namespace tg
