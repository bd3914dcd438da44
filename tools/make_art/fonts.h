#pragma once
// The fonts the art is drawn from: Noto Color Emoji for pictures and
// Liberation Sans Bold for words. Each face is opened once and kept.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "canvas.h"

typedef struct _TTF_Font TTF_Font;

namespace art {

class Fonts {
public:
    Fonts();
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // The emoji in colour at the font's own size (about 136 x 128), checked to
    // be in the font and to draw something; name says what it should show.
    Canvas emoji(char32_t codepoint, std::string_view name);

    // Words in Liberation Sans Bold at a pixel size, as coverage. The mask is
    // the font's whole line box, so words of one size share a baseline.
    Mask text(std::string_view words, int pixelSize);
    // The largest pixel size at which the words' ink fits the box.
    int fittingSize(std::string_view words, int width, int height);

private:
    TTF_Font* bold(int pixelSize);

    TTF_Font* emoji_ = nullptr;
    std::map<int, TTF_Font*> bold_;
};

// The font files the art is drawn from.
std::filesystem::path emojiFontFile();
std::filesystem::path boldFontFile();

} // namespace art
