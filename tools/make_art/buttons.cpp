#include "buttons.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "shapes.h"

namespace art {

namespace {

// The bar a button sits on: its colour shows around the button's round corners.
enum class Bar { Top, Left };
// What changes while the mouse is over the button: the words' colour, or the frame.
enum class Hover { Words, Frame };

struct Button {
    int id; // the normal picture; its hover twin is id + 1
    int width;
    int height;
    const char* words;
    Bar bar;
    Hover hover;
    int family; // buttons shown together, whose words share one size
};

const std::vector<Button> kButtons = {
    {101, 155, 40, "Back to the Fun", Bar::Left, Hover::Frame, 1},
    {103, 200, 70, "All Done", Bar::Top, Hover::Words, 2},
    {105, 200, 40, "Delete High Scores", Bar::Left, Hover::Frame, 1},
    {107, 80, 40, "Exit", Bar::Top, Hover::Words, 3},
    {109, 120, 35, "Game Options", Bar::Left, Hover::Words, 4},
    {111, 120, 35, "Hall of Fame", Bar::Left, Hover::Words, 4},
    {113, 80, 40, "Help", Bar::Top, Hover::Words, 3},
    {115, 70, 25, "Match 4", Bar::Left, Hover::Words, 5},
    {117, 120, 35, "New Game", Bar::Left, Hover::Words, 4},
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

// Words centred on cx, cy with a soft shadow. The capitals' middle sits on cy,
// so words with and without descenders line up alike.
void drawWords(Fonts& fonts, Canvas& canvas, std::string_view words, int size, float cx, float cy, Colour colour) {
    const Mask mask = fonts.text(words, size);
    const Box ink = inkBounds(mask);
    const Box caps = inkBounds(fonts.text("H", size));
    const int x = centredAt(cx, ink.x, ink.width);
    const int y = centredAt(cy, caps.y, caps.height);
    canvas.draw(mask, x + 1, y + 1, withAlpha(Colour::hex(0x000000), 0.45f));
    canvas.draw(mask, x, y, colour);
}

float cornerRadius(const Button& button) {
    return std::min(static_cast<float>(button.height) * 0.4f, 16.0f);
}

// The largest size at which the words fit inside the button's round ends,
// with capitals no taller than a comfortable share of its height.
int wordSize(Fonts& fonts, const Button& button) {
    const int inside = button.width - 2 * static_cast<int>(std::lround(cornerRadius(button) * 0.6f)) - 4;
    const float capShare = button.height >= 60 ? 0.36f : 0.42f;
    const int capHeight = static_cast<int>(std::lround(static_cast<float>(button.height) * capShare));
    return std::min(fonts.fittingSize(button.words, inside, button.height - 6),
                    fonts.fittingSize("H", button.width, capHeight));
}

Canvas paintButton(Fonts& fonts, const Button& button, int size, bool hovered) {
    const auto w = static_cast<float>(button.width);
    const auto h = static_cast<float>(button.height);
    const float rim = h >= 60 ? 3.0f : 2.0f;
    const float radius = cornerRadius(button);
    Canvas picture(button.width, button.height, button.bar == Bar::Top ? kTopBar : kLeftBar);

    Colour frame = kRim;
    if (button.hover == Hover::Frame) {
        frame = hovered ? kFrameHover : kFrameDark;
    }
    picture.fill(roundedRect(0.5f, 0.5f, w - 1, h - 1, radius), frame);
    const Sdf face = roundedRect(rim + 0.5f, rim + 0.5f, w - 2 * rim - 1, h - 2 * rim - 1, radius - rim);
    picture.fill(face, [h](float, float y) { return mix(kFaceTop, kFaceBottom, y / h); });
    // A soft shine on the upper half makes it look pressable.
    picture.fill(intersect(face, [h](float, float y) { return y - h * 0.48f; }), withAlpha(Colour::hex(0xFFFFFF), 0.12f));

    const Colour ink = button.hover == Hover::Words && hovered ? kWordsHover : kWords;
    drawWords(fonts, picture, button.words, size, w / 2, h / 2, ink);
    return picture;
}

} // namespace

std::vector<ButtonPicture> paintButtons(Fonts& fonts) {
    std::map<int, int> familySize;
    for (const Button& button : kButtons) {
        const int size = wordSize(fonts, button);
        int& shared = familySize.try_emplace(button.family, size).first->second;
        shared = std::min(shared, size);
    }
    std::vector<ButtonPicture> pictures;
    for (const Button& button : kButtons) {
        const int size = familySize.at(button.family);
        pictures.push_back({button.id, paintButton(fonts, button, size, false)});
        pictures.push_back({button.id + 1, paintButton(fonts, button, size, true)});
    }
    return pictures;
}

} // namespace art
