/*
 * Supplies the settings tool's file name and wraps text in single quotes for a POSIX shell, so
 * it's becomes 'it'\''s'.
 */
#include "platform/settings_tool.h"

namespace tg {

const char* const settingsToolFileName = "tgstore";

std::string shellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace tg
