#pragma once
// Where the text faces are on the system (Linux: its shared fonts; Windows:
// the program's own Fonts folder).
#include <filesystem>
#include <vector>

namespace tg {

// Where the text faces are looked for, in order.
std::vector<std::filesystem::path> fontFolders();

} // namespace tg
