#pragma once
// The settings tool as a parent types it at the system's own shell (sh, cmd).
#include <string>

namespace tg {

// The settings tool's file name in the installation.
extern const char* const settingsToolFileName;

// A word of a command line quoted for the system's own shell, so a parent can
// paste the command as it stands.
std::string shellQuoted(const std::string& text);

} // namespace tg
