#pragma once
// Text with SDL2_ttf. The classic Windows families map to Liberation Sans,
// which is metric-compatible with Arial. Fonts are opened once per size, and
// each text is measured once per font and scale.
//
// Text is drawn on the screen at its height times the screen's scale, and
// hinting rounds every letter's advance to whole pixels at that size: a text
// drawn at 17 pixels can be several pixels wider than its width at 13 times
// 1.28. So a text's size in canvas units is measured with the rasterisation
// that draws it: the larger of its size on an unscaled canvas and its size
// drawn at the screen's scale divided by that scale, rounded up. A box fitted
// to it holds the text as drawn on the screen, and on an unscaled one.
#include "ui/types.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace tg {

class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The opened face for a font; an error naming the font file when it cannot be opened.
    TTF_Font* face(const ui::Font& font) { return face(font, 1.0); }
    // The face that draws the font on a screen of this scale: its pixel size
    // times the scale, rounded down, so text is rasterised sharp at any
    // screen size and never taller than its line's box scaled.
    TTF_Font* face(const ui::Font& font, double scale);
    // The size of a text on an unscaled canvas, in pixels.
    ui::Size measure(const ui::Font& font, std::string_view text) { return drawnSize(font, 1.0, text); }
    // The size of a text in canvas units that holds it drawn both on an
    // unscaled canvas and on a screen of this scale (see above).
    ui::Size measure(const ui::Font& font, std::string_view text, double screenScale);
    // The size in screen pixels of the text as render() draws it at this scale.
    ui::Size drawnSize(const ui::Font& font, double scale, std::string_view text);
    // The text rasterised at this scale, with soft edges; the caller frees the
    // surface. Its size is drawnSize(). An error naming the text when it cannot be drawn.
    SDL_Surface* render(const ui::Font& font, double scale, const std::string& text, ui::Color color);
    // Every family the windows use ("MS Sans Serif", "Arial") is a sans serif of
    // Arial's metrics, so the family does not choose the file.
    static std::filesystem::path fileFor(bool bold);
    // Point size given to SDL2_ttf for a classic font height.
    static int pixelSize(int height);

private:
    // The pixel size of the face that draws the font at this scale.
    static int scaledSize(const ui::Font& font, double scale);
    // The bytes of a font file, read once: the faces of every size read their
    // glyphs from memory instead of seeking and reading the file thousands of times.
    const std::vector<unsigned char>& fileBytes(const std::filesystem::path& file);

    std::map<std::filesystem::path, std::vector<unsigned char>> files_;
    std::map<std::tuple<int, bool, bool>, TTF_Font*> faces_;
    // Sizes already measured, by face and text: a label is fitted at each of its
    // properties and measured again to be drawn, and shaping a text is the cost.
    std::unordered_map<std::string, ui::Size> measured_;
};

} // namespace tg
