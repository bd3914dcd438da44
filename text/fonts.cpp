#include "text/fonts.h"

#include "platform/error.h"
#include "platform/font_folders.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>

namespace tg {

namespace {

// Far more than the program's captions; texts that change (the clock, counters) cannot grow it without end.
constexpr std::size_t measuredLimit = 4096;

} // namespace

FontLibrary::FontLibrary()
{
    // SDL2_ttf counts its users: every library starts it and stops it once.
    if (TTF_Init() != 0)
        throw Error(std::string("The text renderer could not start: ") + TTF_GetError());
}

FontLibrary::~FontLibrary()
{
    for (auto& [key, face] : faces_)
        TTF_CloseFont(face);
    TTF_Quit();
}

std::filesystem::path FontLibrary::fileFor(bool bold)
{
    const char* file = bold ? "LiberationSans-Bold.ttf" : "LiberationSans-Regular.ttf";
    const std::vector<std::filesystem::path> folders = fontFolders();
    if (const char* dir = std::getenv("TILEGROVE_FONT_DIR"))
        if (std::filesystem::exists(std::filesystem::path(dir) / file))
            return std::filesystem::path(dir) / file;
    for (const auto& folder : folders)
        if (std::filesystem::exists(folder / file))
            return folder / file;
    return std::filesystem::path(folders[0]) / file;
}

int FontLibrary::pixelSize(int height)
{
    // Negative heights give the character height; positive ones the cell height,
    // which for Liberation Sans is 1.149 times the character height.
    if (height < 0)
        return -height;
    return std::max(1, static_cast<int>(std::lround(height / 1.149)));
}

int FontLibrary::scaledSize(const ui::Font& font, double scale)
{
    // Rounded down: a face rounded up (13 times 1.28 drawn at 17) is taller
    // than the box the layout gave its line, which is scaled by 1.28 alone.
    // The millionth keeps a whole product (11 times 2) from losing a pixel to
    // the scale's rounding.
    return std::max(1, static_cast<int>(std::floor(pixelSize(font.height) * scale + 1e-6)));
}

TTF_Font* FontLibrary::face(const ui::Font& font, double scale)
{
    const int size = scaledSize(font, scale);
    const auto key = std::make_tuple(size, font.bold, font.underline);
    if (auto found = faces_.find(key); found != faces_.end())
        return found->second;
    const auto file = fileFor(font.bold);
    const auto& bytes = fileBytes(file);
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    TTF_Font* face = source ? TTF_OpenFontRW(source, 1, size) : nullptr;
    if (!face)
        throw Error("The font file " + file.string() + " could not be opened: " + TTF_GetError());
    TTF_SetFontStyle(face, font.underline ? TTF_STYLE_UNDERLINE : TTF_STYLE_NORMAL);
    faces_.emplace(key, face);
    return face;
}

const std::vector<unsigned char>& FontLibrary::fileBytes(const std::filesystem::path& file)
{
    if (auto found = files_.find(file); found != files_.end())
        return found->second;
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in)
        throw Error("The font file " + file.string() + " could not be opened");
    std::vector<unsigned char> bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        throw Error("The font file " + file.string() + " could not be read");
    return files_.emplace(file, std::move(bytes)).first->second;
}

ui::Size FontLibrary::drawnSize(const ui::Font& font, double scale, std::string_view text)
{
    TTF_Font* f = face(font, scale);
    if (text.empty())
        return {0, TTF_FontHeight(f)};
    std::string key = std::to_string(scaledSize(font, scale)) + (font.bold ? "b" : "-") + (font.underline ? "u" : "-") + ":";
    key += text;
    if (auto found = measured_.find(key); found != measured_.end())
        return found->second;
    int width = 0;
    int height = 0;
    if (TTF_SizeUTF8(f, std::string(text).c_str(), &width, &height) != 0)
        throw Error("The text \"" + std::string(text) + "\" could not be measured: " + TTF_GetError());
    if (measured_.size() >= measuredLimit)
        measured_.clear();
    measured_.emplace(std::move(key), ui::Size{width, height});
    return {width, height};
}

ui::Size FontLibrary::measure(const ui::Font& font, std::string_view text, double screenScale)
{
    const ui::Size unscaled = measure(font, text);
    if (screenScale == 1.0)
        return unscaled;
    const ui::Size drawn = drawnSize(font, screenScale, text);
    // A box of n units covers at least floor(n * scale) pixels wherever it lies;
    // the sixty-fourth of a pixel keeps rounding errors of the scale from
    // taking one of them away when n * scale is a whole number.
    const auto units = [screenScale](int pixels) {
        return pixels == 0 ? 0 : static_cast<int>(std::ceil((pixels + 1.0 / 64) / screenScale));
    };
    return {std::max(unscaled.width, units(drawn.width)), std::max(unscaled.height, units(drawn.height))};
}

SDL_Surface* FontLibrary::render(const ui::Font& font, double scale, const std::string& text, ui::Color color)
{
    const SDL_Color sdlColor{static_cast<Uint8>(color.red()), static_cast<Uint8>(color.green()), static_cast<Uint8>(color.blue()), 255};
    SDL_Surface* surface = TTF_RenderUTF8_Blended(face(font, scale), text.c_str(), sdlColor);
    if (!surface)
        throw Error("The text \"" + text + "\" could not be drawn: " + TTF_GetError());
    return surface;
}

} // namespace tg
