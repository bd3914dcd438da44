#pragma once
// The game's command line. Started without arguments it plays; --help and
// --version answer from a terminal (or a package's scripts) without needing a
// display, and anything else is a wrong usage.
#include <optional>
#include <ostream>
#include <span>

namespace tg {

// The exit code of a command line the program does not take.
inline constexpr int exitWrongUsage = 2;

// The exit code when the command line is answered here: 0 after the help or
// the version on out, exitWrongUsage after the message and the usage on err.
// Nothing when the game is to start.
std::optional<int> answerCommandLine(std::span<char* const> arguments, std::ostream& out, std::ostream& err);

} // namespace tg
