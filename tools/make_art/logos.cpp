/*
 * Paints the program's name in one of several styles on a small opaque black canvas. paintLogo
 * checks the style number and calls the matching painter from kStyles. Most painters start with
 * layOut, which sizes and centres the name and records where its letters begin; letterTiles places
 * its letters itself. Within a painter the order of drawing is the stacking order, so edges and
 * tiles come before the letters that lie on them.
 */
#include "logos.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "shapes.h"

namespace art {

namespace {

constexpr int kLogoWidth = 120;
constexpr int kLogoHeight = 47;
constexpr float kMiddleX = kLogoWidth / 2.0f;
constexpr float kMiddleY = kLogoHeight / 2.0f;
constexpr std::string_view kName = "Tilegrove";

// One colour for each of the nine letters of kName. letterTiles indexes this list directly, so it
// must not become shorter than the name.
const std::vector<Colour> kRainbow = {
    Colour::hex(0xFF4B4B), Colour::hex(0xFF9A1F), Colour::hex(0xFFE01F), Colour::hex(0x5BD94A), Colour::hex(0x2EC5F0),
    Colour::hex(0x4F7BFF), Colour::hex(0xB26BFF), Colour::hex(0xFF5FB5), Colour::hex(0xFF7A3D),
};

// The name at the largest size fitting a box, and where it goes to sit in the middle.
struct Word {
    int size;
    Mask mask;
    Box ink;
    int x;
    int y;
    std::vector<int> starts; // where each letter begins, from the left of the mask
};

Word layOut(Fonts& fonts, int width, int height) {
    Word word;
    word.size = fonts.fittingSize(kName, width, height);
    word.mask = fonts.text(kName, word.size);
    word.ink = inkBounds(word.mask);
    // The position is for the mask's corner, but it is worked out from the ink, so the empty
    // margins of the line box don't push the name off centre.
    word.x = centredAt(kMiddleX, word.ink.x, word.ink.width);
    word.y = centredAt(kMiddleY, word.ink.y, word.ink.height);
    // The width of each beginning of the name is where its next letter starts.
    for (std::size_t i = 0; i < kName.size(); ++i) {
        // Measuring whole beginnings, not adding up single letters, keeps the spacing the font
        // gives the joined word. The first letter starts at 0 without rendering an empty string.
        word.starts.push_back(i == 0 ? 0 : fonts.text(kName.substr(0, i), word.size).width);
    }
    return word;
}

// The mask drawn with an edge of the given width around it, offset by dx, dy.
void drawEdge(Canvas& logo, const Word& word, float width, int dx, int dy, Colour colour) {
    const Mask edge = dilated(word.mask, width);
    // The widened mask is larger on both sides, so it is moved back by half the difference: if it
    // were 6 wider, pad would be 3. The same pad serves vertically, which relies on equal growth
    // in both directions.
    const int pad = (edge.width - word.mask.width) / 2;
    logo.draw(edge, word.x - pad + dx, word.y - pad + dy, colour);
}

void rainbowLetters(Fonts& fonts, Canvas& logo) {
    const Word word = layOut(fonts, 112, 34);
    logo.draw(word.mask, word.x, word.y, [&word](float x, float) {
        std::size_t letter = 0;
        // Walks right until the next letter starts beyond x, so each pixel takes the colour of the
        // letter whose span it falls in. The last letter takes whatever remains.
        while (letter + 1 < word.starts.size() && x - float(word.x) >= float(word.starts[letter + 1])) {
            ++letter;
        }
        return kRainbow[letter % kRainbow.size()];
    });
}

void sunset(Fonts& fonts, Canvas& logo) {
    const Word word = layOut(fonts, 112, 34);
    drawEdge(logo, word, 1.5f, 0, 0, Colour::hex(0xFFFFFF));
    const float top = float(word.y + word.ink.y);
    const float height = float(word.ink.height);
    logo.draw(word.mask, word.x, word.y, [top, height](float, float y) {
        // Runs from 0 at the top of the ink to 1 at its bottom, and the clamp holds pixels outside
        // at the end colours. Each half is stretched to its own 0 to 1: t = 0.25 is halfway
        // through the first blend and t = 0.75 halfway through the second.
        const float t = std::clamp((y - top) / height, 0.0f, 1.0f);
        return t < 0.5f ? mix(Colour::hex(0xFFE53B), Colour::hex(0xFF8A1F), t * 2)
                        : mix(Colour::hex(0xFF8A1F), Colour::hex(0xFF3D8B), t * 2 - 1);
    });
}

void bouncingLetters(Fonts& fonts, Canvas& logo) {
    // The box is 30 high, lower than in the other styles, because the bounce needs 3 more pixels
    // above and below: 36 of the canvas's 47.
    const Word word = layOut(fonts, 112, 30);
    const std::array<Colour, 4> sweets = {Colour::hex(0xFF8FC8), Colour::hex(0x7FD6FF), Colour::hex(0xB8F05A),
                                          Colour::hex(0xFFE066)};
    for (std::size_t i = 0; i < kName.size(); ++i) {
        const int bounce = i % 2 == 0 ? -3 : 3;
        // Each letter is rendered alone at the word's size, so its line box matches the word's and
        // only the bounce shifts it from the shared baseline.
        logo.draw(fonts.text(kName.substr(i, 1), word.size), word.x + word.starts[i], word.y + bounce,
                  sweets[i % sweets.size()]);
    }
}

void letterTiles(Fonts& fonts, Canvas& logo) {
    constexpr float kTile = 12.0f;
    constexpr float kTileHeight = 22.0f;
    constexpr float kGap = 1.0f;
    const int size = fonts.fittingSize("g", 9, 15);
    const Box smallLetters = inkBounds(fonts.text("x", size));
    // The gap after the last tile is taken off: nine tiles need 9 * 13 - 1 = 116 pixels, so the
    // row runs from 2 to 118 on the 120 wide canvas.
    const float left = kMiddleX - (float(kName.size()) * (kTile + kGap) - kGap) / 2;
    for (std::size_t i = 0; i < kName.size(); ++i) {
        const float x = left + float(i) * (kTile + kGap);
        const float y = kMiddleY - kTileHeight / 2 + (i % 2 == 0 ? -2.0f : 2.0f);
        logo.fill(roundedRect(x, y, kTile, kTileHeight, 3.0f), kRainbow[i]);
        logo.fill(roundedRect(x + 1, y + 1, kTile - 2, kTileHeight / 2 - 1, 2.5f), withAlpha(Colour::hex(0xFFFFFF), 0.2f));
        const Mask letter = fonts.text(kName.substr(i, 1), size);
        const Box ink = inkBounds(letter);
        // Small letters sit with their middle on the tile's middle; tall ones reach above it.
        logo.draw(letter, centredAt(x + kTile / 2, ink.x, ink.width),
                  centredAt(y + kTileHeight / 2, smallLetters.y, smallLetters.height), Colour::hex(0xFFFFFF));
    }
}

void outlined(Fonts& fonts, Canvas& logo) {
    // The width of 108 leaves 6 pixels on each side, enough for the 2.5 edge plus the shadow's
    // shift of 2. The shadow is drawn first so that the edge covers it.
    const Word word = layOut(fonts, 108, 34);
    drawEdge(logo, word, 2.5f, 2, 2, Colour::hex(0x5B1A8C));
    drawEdge(logo, word, 2.5f, 0, 0, Colour::hex(0xE93FA0));
    logo.draw(word.mask, word.x, word.y, Colour::hex(0xFFFFFF));
}

void twoToneWithSparkles(Fonts& fonts, Canvas& logo) {
    const Word word = layOut(fonts, 112, 34);
    // Index 4 is the g, where the second colour begins. It is tied to the spelling of kName and
    // has to change with it.
    const float grove = float(word.x + word.starts[4]);
    logo.draw(word.mask, word.x, word.y,
              [grove](float x, float) { return x < grove ? Colour::hex(0xFFA62B) : Colour::hex(0x6BD651); });
    logo.fill(star(7.0f, 9.0f, 6.0f, 4, 0.3f), Colour::hex(0xFFE45C));
    logo.fill(star(113.0f, 38.0f, 6.0f, 4, 0.3f), Colour::hex(0xFFE45C));
    logo.fill(star(112.0f, 8.0f, 3.5f, 4, 0.3f), Colour::hex(0xFFFFFF));
}

using Style = void (*)(Fonts&, Canvas&);
// The position in this table is the style number paintLogo takes. An entry left out would be a
// null pointer, so kLogoCount and the list must change together.
constexpr std::array<Style, kLogoCount> kStyles = {rainbowLetters, sunset, bouncingLetters,
                                                   letterTiles,    outlined, twoToneWithSparkles};

} // namespace

Canvas paintLogo(Fonts& fonts, int style) {
    if (style < 0 || style >= kLogoCount) {
        throw std::runtime_error("There is no logo style " + std::to_string(style) + "; there are " +
                                 std::to_string(kLogoCount));
    }
    Canvas logo(kLogoWidth, kLogoHeight, Colour::hex(0x000000));
    kStyles[static_cast<std::size_t>(style)](fonts, logo);
    return logo;
}

} // namespace art
