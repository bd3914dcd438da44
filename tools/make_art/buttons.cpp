#include "buttons.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "shapes.h"

namespace art {

namespace {

enum class Bar { Top, Left };
// What changes while the mouse is over the button: the words' colour, or the frame.
enum class Hover { Words, Frame };

struct ButtonSpec {
    int id; // the normal picture; its hover twin is id + 1
    int width;
    int height;
    const char* words;
    Bar bar;
    Hover hover;
    int family; // buttons shown together, whose words share one size
};

const std::vector<ButtonSpec> kButtons = {
    {101, 155, 40, "Back to the Fun", Bar::Left, Hover::Frame, 1},
    {103, 200, 70, "All Done", Bar::Left, Hover::Words, 2},
    {105, 200, 40, "Delete High Scores", Bar::Left, Hover::Frame, 1},
    {107, 80, 40, "Exit", Bar::Top, Hover::Words, 3},
    {109, 120, 35, "Game Options", Bar::Top, Hover::Words, 4},
    {111, 120, 35, "Hall of Fame", Bar::Top, Hover::Words, 4},
    {113, 80, 40, "Help", Bar::Top, Hover::Words, 3},
    {115, 70, 25, "Match 4", Bar::Left, Hover::Words, 5},
    {117, 120, 35, "New Game", Bar::Top, Hover::Words, 4},
    {119, 80, 40, "Options", Bar::Top, Hover::Words, 3},
    {121, 70, 25, "Pairs", Bar::Left, Hover::Words, 5},
    {123, 70, 27, "Steps", Bar::Left, Hover::Words, 5},
    {125, 240, 70, "Start Over", Bar::Left, Hover::Words, 2},
};

const Colour kTopBar = Colour::hex(0x000000);
const Colour kLeftBar = Colour::hex(0x00ADB7);
const Colour kWords = Colour::hex(0xFFFFFF);
const Colour kWordsHover = Colour::hex(0x00FFFF);
const Colour kRim = Colour::hex(0x8DB6FF);
const Colour kFrameDark = Colour::hex(0x101634);
const Colour kFrameHover = Colour::hex(0xFFFFFF);
const Colour kFaceTop = Colour::hex(0x3A52AE);
const Colour kFaceBottom = Colour::hex(0x1B2661);

// Words centred in a box, sized to fit; the capitals' middle sits on the
// box's middle so words with and without descenders line up alike.
void drawWords(Fonts& fonts, Canvas& canvas, std::string_view words, int size, float cx, float cy, const Paint& paint) {
    const Mask mask = fonts.text(words, size);
    const Box ink = inkBounds(mask);
    const Box caps = inkBounds(fonts.text("H", size));
    const int x = centredAt(cx, ink.x, ink.width);
    const int y = centredAt(cy, caps.y, caps.height);
    canvas.draw(mask, x + 1, y + 1, withAlpha(Colour::hex(0x000000), 0.45f));
    canvas.draw(mask, x, y, paint);
}

float cornerRadius(const ButtonSpec& spec) {
    return std::min(static_cast<float>(spec.height) * 0.4f, 16.0f);
}

// The largest size at which the words fit inside the button's round ends,
// with capitals no taller than a comfortable share of its height.
int wordSize(Fonts& fonts, const ButtonSpec& spec) {
    const int inside = spec.width - 2 * static_cast<int>(std::lround(cornerRadius(spec) * 0.6f)) - 4;
    const int capHeight = static_cast<int>(std::lround(static_cast<float>(spec.height) * (spec.height >= 60 ? 0.36f : 0.42f)));
    return std::min(fonts.fittingSize(spec.words, inside, spec.height - 6), fonts.fittingSize("H", spec.width, capHeight));
}

Canvas paintButton(Fonts& fonts, const ButtonSpec& spec, int size, bool hovered) {
    const auto w = static_cast<float>(spec.width);
    const auto h = static_cast<float>(spec.height);
    const float rim = h >= 60 ? 3.0f : 2.0f;
    const float radius = cornerRadius(spec);
    Canvas button(spec.width, spec.height, spec.bar == Bar::Top ? kTopBar : kLeftBar);

    Colour frame = kRim;
    if (spec.hover == Hover::Frame) {
        frame = hovered ? kFrameHover : kFrameDark;
    }
    button.fill(roundedRect(0.5f, 0.5f, w - 1, h - 1, radius), frame);
    const Sdf face = roundedRect(rim + 0.5f, rim + 0.5f, w - 2 * rim - 1, h - 2 * rim - 1, radius - rim);
    button.fill(face, [h](float, float y) { return mix(kFaceTop, kFaceBottom, y / h); });
    // A soft shine on the upper half makes it look pressable.
    button.fill(intersect(face, [h](float, float y) { return y - h * 0.48f; }), withAlpha(Colour::hex(0xFFFFFF), 0.12f));

    const Colour ink = spec.hover == Hover::Words && hovered ? kWordsHover : kWords;
    drawWords(fonts, button, spec.words, size, w / 2, h / 2, [ink](float, float) { return ink; });
    return button;
}

constexpr int kLogoWidth = 120;
constexpr int kLogoHeight = 47;
constexpr std::string_view kName = "Tilegrove";

const std::vector<Colour> kRainbow = {
    Colour::hex(0xFF4B4B), Colour::hex(0xFF9A1F), Colour::hex(0xFFE01F), Colour::hex(0x5BD94A), Colour::hex(0x2EC5F0),
    Colour::hex(0x4F7BFF), Colour::hex(0xB26BFF), Colour::hex(0xFF5FB5), Colour::hex(0xFF7A3D),
};

// Where each letter of the name starts, from the widths of the name's beginnings.
std::vector<int> letterStarts(Fonts& fonts, int size) {
    std::vector<int> starts;
    for (std::size_t i = 0; i <= kName.size(); ++i) {
        starts.push_back(i == 0 ? 0 : fonts.text(kName.substr(0, i), size).width);
    }
    return starts;
}

// Paints each letter in its own colour.
Paint byLetter(const std::vector<int>& starts, int left, const std::vector<Colour>& colours) {
    return [starts, left, colours](float x, float) {
        std::size_t letter = 0;
        while (letter + 2 < starts.size() && x - float(left) >= float(starts[letter + 1])) {
            ++letter;
        }
        return colours[letter % colours.size()];
    };
}

Sdf sparkle(float cx, float cy, float size) {
    return star(cx, cy, size, 4, 0.3f);
}

} // namespace

std::vector<ButtonPicture> paintButtons(Fonts& fonts) {
    std::map<int, int> familySize;
    for (const ButtonSpec& spec : kButtons) {
        const int size = wordSize(fonts, spec);
        const auto [found, added] = familySize.emplace(spec.family, size);
        found->second = std::min(found->second, size);
    }
    std::vector<ButtonPicture> pictures;
    for (const ButtonSpec& spec : kButtons) {
        const int size = familySize.at(spec.family);
        pictures.push_back({spec.id, paintButton(fonts, spec, size, false)});
        pictures.push_back({spec.id + 1, paintButton(fonts, spec, size, true)});
    }
    return pictures;
}

Canvas paintLogo(Fonts& fonts, int style) {
    Canvas logo(kLogoWidth, kLogoHeight, Colour::hex(0x000000));
    const float cx = kLogoWidth / 2.0f;
    const float cy = kLogoHeight / 2.0f;
    if (style == 3) {
        // Every letter on a tile of its own, tiles tilting up and down.
        const int size = fonts.fittingSize("g", 9, 15);
        constexpr float kTile = 12.0f;
        constexpr float kGap = 1.0f;
        const float left = cx - (kName.size() * (kTile + kGap) - kGap) / 2;
        for (std::size_t i = 0; i < kName.size(); ++i) {
            const float x = left + float(i) * (kTile + kGap);
            const float y = cy - 11.0f + (i % 2 == 0 ? -2.0f : 2.0f);
            logo.fill(roundedRect(x, y, kTile, 22.0f, 3.0f), kRainbow[i]);
            logo.fill(roundedRect(x + 1, y + 1, kTile - 2, 10.0f, 2.5f), withAlpha(Colour::hex(0xFFFFFF), 0.2f));
            const Mask letter = fonts.text(kName.substr(i, 1), size);
            const Box ink = inkBounds(letter);
            const Box caps = inkBounds(fonts.text("x", size));
            logo.draw(letter, centredAt(x + kTile / 2, ink.x, ink.width),
                      centredAt(y + 11.0f, caps.y, caps.height), Colour::hex(0xFFFFFF));
        }
        return logo;
    }

    const int size = fonts.fittingSize(kName, style == 4 ? 108 : 112, style == 2 ? 30 : 34);
    const Mask word = fonts.text(kName, size);
    const Box ink = inkBounds(word);
    const int x = centredAt(cx, ink.x, ink.width);
    const int y = centredAt(cy, ink.y, ink.height);
    const std::vector<int> starts = letterStarts(fonts, size);
    switch (style) {
    case 0: // rainbow letters
        logo.draw(word, x, y, byLetter(starts, x, kRainbow));
        break;
    case 1: { // sunset colours from top to bottom, with a white edge
        const Mask edge = dilated(word, 1.5f);
        const int pad = (edge.width - word.width) / 2;
        logo.draw(edge, x - pad, y - pad, Colour::hex(0xFFFFFF));
        const float top = float(y + ink.y);
        const float height = float(ink.height);
        logo.draw(word, x, y, [top, height](float, float py) {
            const float t = std::clamp((py - top) / height, 0.0f, 1.0f);
            return t < 0.5f ? mix(Colour::hex(0xFFE53B), Colour::hex(0xFF8A1F), t * 2)
                            : mix(Colour::hex(0xFF8A1F), Colour::hex(0xFF3D8B), t * 2 - 1);
        });
        break;
    }
    case 2: { // bouncing letters in sweet colours
        const std::vector<Colour> sweets = {Colour::hex(0xFF8FC8), Colour::hex(0x7FD6FF), Colour::hex(0xB8F05A),
                                            Colour::hex(0xFFE066)};
        for (std::size_t i = 0; i < kName.size(); ++i) {
            const Mask letter = fonts.text(kName.substr(i, 1), size);
            const int bounce = i % 2 == 0 ? -3 : 3;
            logo.draw(letter, x + starts[i], y + bounce, sweets[i % sweets.size()]);
        }
        break;
    }
    case 4: { // white letters with a thick magenta edge and a soft shadow
        const Mask edge = dilated(word, 2.5f);
        const int pad = (edge.width - word.width) / 2;
        logo.draw(edge, x - pad + 2, y - pad + 2, Colour::hex(0x5B1A8C));
        logo.draw(edge, x - pad, y - pad, Colour::hex(0xE93FA0));
        logo.draw(word, x, y, Colour::hex(0xFFFFFF));
        break;
    }
    default: { // "Tile" in orange and "grove" in green, with sparkles
        const int split = starts[4];
        logo.draw(word, x, y, [split, x](float px, float) {
            return px - float(x) < float(split) ? Colour::hex(0xFFA62B) : Colour::hex(0x6BD651);
        });
        logo.fill(sparkle(7.0f, 9.0f, 6.0f), Colour::hex(0xFFE45C));
        logo.fill(sparkle(113.0f, 38.0f, 6.0f), Colour::hex(0xFFE45C));
        logo.fill(sparkle(112.0f, 8.0f, 3.5f), Colour::hex(0xFFFFFF));
        break;
    }
    }
    return logo;
}

} // namespace art
