#include "platform/settings_tool.h"

namespace tg {

const char* const settingsToolFileName = "tgstore.exe";

std::string shellQuoted(const std::string& text)
{
    // cmd hands the quotes to the program, whose C runtime reads \" as a
    // quote inside the word and doubles backslashes only before a quote.
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : text) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

} // namespace tg
