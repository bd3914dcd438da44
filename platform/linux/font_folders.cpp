// Debian's Liberation faces (fonts-liberation, fonts-liberation2), then the machine's own.
#include "platform/font_folders.h"

namespace tg {

namespace fs = std::filesystem;

std::vector<fs::path> fontFolders()
{
    return {"/usr/share/fonts/truetype/liberation", "/usr/share/fonts/truetype/liberation2", "/usr/local/share/fonts"};
}

} // namespace tg
