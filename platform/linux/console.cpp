#include "platform/console.h"

#include <unistd.h>

namespace tg {

std::vector<std::string> commandLineArguments(int argc, char** argv)
{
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
