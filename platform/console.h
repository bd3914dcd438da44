#pragma once
// The program's arguments and its standard error, as the system hands them over.
#include <string>
#include <vector>

namespace tg {

// The program's arguments after its name, in UTF-8: Windows hands a console
// program's argv over in the narrow code page, which cannot hold every name.
std::vector<std::string> commandLineArguments(int argc, char** argv);

// Whether standard error is read by someone at a terminal.
bool standardErrorIsTerminal();

// Gives the program's unset standard output and error to the terminal it was
// started from, when there is one: a Windows program of the windowed kind has
// no console of its own, so its --help would print nowhere. A program started
// from a terminal on Linux has it already.
void attachToStartingTerminal();

} // namespace tg
