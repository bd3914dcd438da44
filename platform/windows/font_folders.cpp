#include "platform/font_folders.h"

#include "platform/utf8_path.h"

#include <SDL.h>

#include <memory>

namespace tg {

namespace fs = std::filesystem;

std::vector<fs::path> fontFolders()
{
    // The faces are installed with the program, in its Fonts folder.
    const std::unique_ptr<char, decltype(&SDL_free)> base(SDL_GetBasePath(), SDL_free);
    if (!base)
        return {};
    return {pathFromUtf8(base.get()) / "Fonts"};
}

} // namespace tg
