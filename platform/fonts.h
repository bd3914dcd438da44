#pragma once
// Text with SDL2_ttf. The classic Windows families map to Liberation Sans,
// which is metric-compatible with Arial. Fonts are opened once per size, and
// each text is measured once per font.
#include "ui/types.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;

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
    // times the scale, so text is rasterised sharp at any screen size.
    TTF_Font* face(const ui::Font& font, double scale);
    // The face of that size, or a pixel or two smaller where the text would
    // come out wider than its measure at scale 1 times the scale: hinting
    // rounds each letter's advance differently at each size, and a text must
    // stay within the place the layout measured for it.
    TTF_Font* fittingFace(const ui::Font& font, double scale, const std::string& text);
    ui::Size measure(const ui::Font& font, std::string_view text);
    // Every family the windows use ("MS Sans Serif", "Arial") is a sans serif of
    // Arial's metrics, so the family does not choose the file.
    static std::filesystem::path fileFor(bool bold);
    // Point size given to SDL2_ttf for a classic font height.
    static int pixelSize(int height);

private:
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
