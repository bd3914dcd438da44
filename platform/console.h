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

} // namespace tg
