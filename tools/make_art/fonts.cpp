/*
 * Renders emoji and words through SDL_ttf and hands them on as the program's own Canvas and Mask
 * types. Both kinds of rendering pass through asArgb, which checks the result and gives it one
 * pixel layout that pixelOf can read. An emoji keeps its colours, while words keep only their
 * alpha, so the caller picks the colour later. Fonts owns the library's start and stop as well as
 * the opened fonts, so it must outlive any use of them.
 */
#include "fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace art {

namespace {

// Noto Color Emoji holds bitmaps for this one size only.
constexpr int kEmojiSize = 109;

struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

std::string hexCode(char32_t codepoint) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codepoint));
    return text;
}

// Takes ownership of the rendered surface, so it is freed on each way out. A null surface is
// accepted and becomes an exception that names what was being drawn.
Surface asArgb(SDL_Surface* rendered, const std::string& what) {
    Surface owned(rendered);
    if (!owned) {
        throw std::runtime_error(what + " could not be drawn: " + TTF_GetError());
    }
    Surface argb(SDL_ConvertSurfaceFormat(owned.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!argb) {
        throw std::runtime_error(what + " could not be converted to 32-bit colour: " + SDL_GetError());
    }
    return argb;
}

// The pitch counts bytes, so the row is found with a byte pointer and only then read as 32-bit
// pixels. The surface must already be ARGB8888, and x and y are not checked.
std::uint32_t pixelOf(const SDL_Surface& surface, int x, int y) {
    const auto* row = static_cast<const std::uint8_t*>(surface.pixels) + static_cast<std::ptrdiff_t>(y) * surface.pitch;
    return reinterpret_cast<const std::uint32_t*>(row)[x];
}

} // namespace

std::filesystem::path emojiFontFile() {
    return "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
}

std::filesystem::path boldFontFile() {
    return "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf";
}

Fonts::Fonts() {
    if (TTF_Init() != 0) {
        throw std::runtime_error(std::string("The font renderer SDL2_ttf could not start: ") + TTF_GetError());
    }
    emoji_ = TTF_OpenFont(emojiFontFile().c_str(), kEmojiSize);
    if (emoji_ == nullptr) {
        // The destructor does not run when a constructor throws, so the library is shut down here.
        // The error text is copied first, before TTF_Quit can disturb it.
        const std::string why = TTF_GetError();
        TTF_Quit();
        throw std::runtime_error("The emoji font " + emojiFontFile().string() + " could not be opened: " + why);
    }
}

Fonts::~Fonts() {
    // Fonts have to be closed before TTF_Quit ends the library they belong to.
    for (const auto& [size, font] : bold_) {
        TTF_CloseFont(font);
    }
    TTF_CloseFont(emoji_);
    TTF_Quit();
}

// Opens a size on first request and keeps it in bold_ until the destructor. The pointer stays
// owned by Fonts, so callers must not close it.
TTF_Font* Fonts::bold(int pixelSize) {
    if (const auto found = bold_.find(pixelSize); found != bold_.end()) {
        return found->second;
    }
    TTF_Font* font = TTF_OpenFont(boldFontFile().c_str(), pixelSize);
    if (font == nullptr) {
        throw std::runtime_error("The font " + boldFontFile().string() + " could not be opened at " +
                                 std::to_string(pixelSize) + " pixels: " + TTF_GetError());
    }
    bold_.emplace(pixelSize, font);
    return font;
}

Canvas Fonts::emoji(char32_t codepoint, std::string_view name) {
    const std::string what = "The emoji " + hexCode(codepoint) + " (" + std::string(name) + ")";
    if (TTF_GlyphIsProvided32(emoji_, codepoint) == 0) {
        throw std::runtime_error(what + " is not in " + emojiFontFile().string());
    }
    const Surface argb = asArgb(TTF_RenderGlyph32_Blended(emoji_, codepoint, SDL_Color{255, 255, 255, 255}), what);
    Canvas picture(argb->w, argb->h);
    bool drawn = false;
    for (int y = 0; y < argb->h; ++y) {
        for (int x = 0; x < argb->w; ++x) {
            const std::uint32_t pixel = pixelOf(*argb, x, y);
            // One pixel that is not fully transparent is enough to count as drawn; a glyph can be
            // listed in the font and still come out blank.
            drawn = drawn || (pixel >> 24) != 0;
            picture.blend(x, y, Colour::fromArgb(pixel), 1.0f);
        }
    }
    if (!drawn) {
        throw std::runtime_error(what + " draws nothing in " + emojiFontFile().string());
    }
    return picture;
}

Mask Fonts::text(std::string_view words, int pixelSize) {
    const std::string utf8(words);
    const Surface argb = asArgb(TTF_RenderUTF8_Blended(bold(pixelSize), utf8.c_str(), SDL_Color{255, 255, 255, 255}),
                                "The words \"" + utf8 + "\"");
    Mask mask{argb->w, argb->h, {}};
    mask.alpha.reserve(static_cast<std::size_t>(argb->w) * argb->h);
    for (int y = 0; y < argb->h; ++y) {
        for (int x = 0; x < argb->w; ++x) {
            mask.alpha.push_back(static_cast<std::uint8_t>(pixelOf(*argb, x, y) >> 24));
        }
    }
    return mask;
}

// Binary search that measures the rendered ink at each probe. For a height of 34 the range is 4 to
// 68 and the first probe is 36: if it fits, low becomes 36, otherwise high becomes 35. Size 4 is
// the floor and is returned without being measured. Each probed size stays open in bold_.
int Fonts::fittingSize(std::string_view words, int width, int height) {
    // Letters are at least half the pixel size tall, so no size beyond twice
    // the box's height fits.
    int low = 4;
    int high = std::max(low, 2 * height);
    while (low < high) {
        // Rounding up matters: with low 10 and high 11 it probes 11, whereas rounding down would
        // probe 10 again and never end.
        const int size = (low + high + 1) / 2;
        const Box ink = inkBounds(text(words, size));
        if (ink.width <= width && ink.height <= height) {
            low = size;
        } else {
            high = size - 1;
        }
    }
    return low;
}

} // namespace art
