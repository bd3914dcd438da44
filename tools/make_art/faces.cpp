#include "faces.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "card.h"
#include "shapes.h"

namespace art {

namespace {

constexpr float kMiddleX = kCardWidth / 2.0f;
// Emoji are drawn at this share of the font's size: as big as the card allows.
constexpr float kEmojiScale = 0.96f;
// Small letters get a cool card, capitals a warm one, so that look-alike
// pairs such as I and l never share a card colour.
const Colour kSmallLetterTint = Colour::hex(0xDCEEFF);
const Colour kLabelInk = Colour::hex(0x3A3A46);

// A gentle top-to-bottom shade of the card's colour, lighter at the top.
Paint cardShade(Colour tint) {
    return [tint](float, float y) { return mix(lighter(tint, 0.55f), tint, y / kCardHeight); };
}

Canvas tintedCard(Colour tint) {
    return blankCard(darker(saturated(tint, 3.0f), 0.2f), cardShade(tint));
}

// Two eyes with a glint, pink cheeks and a smile, centred on x, y.
void smile(Canvas& card, float x, float y, float size) {
    const Colour eye = Colour::hex(0x2B2222);
    const float eyeGap = 0.1f * size;
    const float eyeY = y - 0.06f * size;
    for (const float side : {-1.0f, 1.0f}) {
        card.fill(ellipse(x + side * eyeGap, eyeY, 0.045f * size, 0.058f * size), eye);
        card.fill(circle(x + side * eyeGap - 0.015f * size, eyeY - 0.022f * size, 0.017f * size), Colour::hex(0xFFFFFF));
        card.fill(ellipse(x + side * 0.17f * size, y + 0.04f * size, 0.045f * size, 0.03f * size),
                  withAlpha(Colour::hex(0xFF6F91), 0.55f));
    }
    // The lower half of a ring.
    card.fill(intersect(outline(circle(x, y, 0.1f * size), 0.032f * size), [y](float, float py) { return y + 1.0f - py; }),
              eye);
}

} // namespace

FacePainter::FacePainter(Fonts& fonts) : fonts_(fonts) {
    auto widestFit = [&](const std::vector<ShapeFace>& faces) {
        int size = 1000;
        for (const ShapeFace& face : faces) {
            size = std::min(size, fonts_.fittingSize(face.name, 128, 22));
        }
        return size;
    };
    shapeNameSize_ = widestFit(shapeFaces());
    colourNameSize_ = widestFit(colourFaces());
    numberSize_ = 1000;
    for (int number = 1; number <= 18; ++number) {
        numberSize_ = std::min(numberSize_, fonts_.fittingSize(std::to_string(number), 116, 84));
    }
    // One size for all letters: the widest capital and the tallest small
    // letters decide it, so capital and small letters keep their proportions.
    letterSize_ = std::min(fonts_.fittingSize("W", 118, 150), fonts_.fittingSize("bg", 150, 150));
    const Mask tallest = fonts_.text("bg", letterSize_);
    const Box ink = inkBounds(tallest);
    letterTop_ = centredAt(kCardHeight / 2.0f, ink.y, ink.height);
}

int FacePainter::available(const Theme& theme) const {
    switch (theme.drawn) {
    case Drawn::Emoji:
        return static_cast<int>(theme.emoji.size());
    case Drawn::Shapes:
        return static_cast<int>(shapeFaces().size());
    case Drawn::Colours:
        return static_cast<int>(colourFaces().size());
    case Drawn::Numbers:
        return 18;
    case Drawn::Letters:
        return 52;
    }
    throw std::runtime_error("Set " + std::to_string(theme.set) + " (" + theme.name + ") has an unknown kind of face");
}

Canvas FacePainter::paint(const Theme& theme, int index) {
    if (index < 0 || index >= available(theme)) {
        throw std::runtime_error("Set " + std::to_string(theme.set) + " (" + theme.name + ") has no face " +
                                 std::to_string(index + 1) + ": it has " + std::to_string(available(theme)));
    }
    const auto at = static_cast<std::size_t>(index);
    switch (theme.drawn) {
    case Drawn::Emoji:
        return emojiFace(theme, index);
    case Drawn::Shapes:
        return shapeFace(theme, shapeFaces()[at]);
    case Drawn::Colours:
        return colourFace(theme, colourFaces()[at]);
    case Drawn::Numbers:
        return numberFace(theme, index + 1);
    case Drawn::Letters:
        return letterFace(theme, index);
    }
    throw std::runtime_error("Set " + std::to_string(theme.set) + " (" + theme.name + ") has an unknown kind of face");
}

void FacePainter::label(Canvas& card, std::string_view words, int size, float x, float y, Colour colour) {
    const Mask mask = fonts_.text(words, size);
    const Box ink = inkBounds(mask);
    card.draw(mask, centredAt(x, ink.x, ink.width),
              centredAt(y, ink.y, ink.height), colour);
}

Canvas FacePainter::emojiFace(const Theme& theme, int index) {
    const auto at = static_cast<std::size_t>(index);
    const EmojiFace& face = theme.emoji[at];
    Canvas card = tintedCard(theme.cardTints.empty() ? theme.tint : theme.cardTints.at(at));
    const float middleY = kCardHeight / 2.0f;
    card.fill(circle(kMiddleX, middleY, 66.0f), withAlpha(Colour::hex(0xFFFFFF), 0.7f));

    const Canvas glyph = fonts_.emoji(face.codepoint, face.name);
    const int width = static_cast<int>(std::lround(static_cast<float>(glyph.width()) * kEmojiScale));
    const int height = static_cast<int>(std::lround(static_cast<float>(glyph.height()) * kEmojiScale));
    const Canvas picture = glyph.scaled(width, height);
    const Box ink = picture.inkBounds();
    card.draw(picture, centredAt(kMiddleX, ink.x, ink.width),
              centredAt(middleY, ink.y, ink.height));
    return card;
}

Canvas FacePainter::shapeFace(const Theme& theme, const ShapeFace& face) {
    Canvas card = tintedCard(theme.tint);
    const float size = 118.0f;
    const float cx = kMiddleX;
    const float cy = 84.0f;
    const Sdf shape = namedShape(face.shape, cx, cy, size);
    card.fill(grown(shape, 2.5f), darker(face.colour, 0.35f));
    card.fill(grown(shape, -1.0f), face.colour);
    const FaceSpot spot = faceSpot(face.shape);
    smile(card, cx + spot.x * size, cy + spot.y * size, size * spot.scale);
    label(card, face.name, shapeNameSize_, kMiddleX, 172.0f, kLabelInk);
    return card;
}

Canvas FacePainter::colourFace(const Theme& theme, const ShapeFace& face) {
    Canvas card = tintedCard(theme.tint);
    const float size = 116.0f;
    const float cx = kMiddleX;
    const float cy = 84.0f;
    const Sdf shape = namedShape(face.shape, cx, cy, size);
    card.fill(grown(shape, 3.0f), darker(face.colour, 0.4f));
    card.fill(grown(shape, -1.0f), face.colour);
    // A soft shine in the upper left makes it read as a shiny sticker.
    card.fill(intersect(grown(shape, -6.0f), ellipse(cx - 0.16f * size, cy - 0.22f * size, 0.24f * size, 0.11f * size)),
              withAlpha(Colour::hex(0xFFFFFF), 0.35f));
    label(card, face.name, colourNameSize_, kMiddleX, 172.0f, kLabelInk);
    return card;
}

Canvas FacePainter::numberFace(const Theme& theme, int number) {
    Canvas card = tintedCard(theme.tint);
    const Colour ink = inkColours()[static_cast<std::size_t>(number - 1) % inkColours().size()];
    const std::string digits = std::to_string(number);
    const Mask numeral = fonts_.text(digits, numberSize_);
    const Mask rim = dilated(numeral, 3.0f);
    const Box box = inkBounds(numeral);
    const int x = centredAt(kMiddleX, box.x, box.width);
    const int y = centredAt(64.0f, box.y, box.height);
    const int pad = (rim.width - numeral.width) / 2;
    card.draw(rim, x - pad, y - pad, darker(ink, 0.45f));
    card.draw(numeral, x, y, ink);

    // Counting dots in rows of five, as on a ten frame; smaller when there are
    // more than two rows.
    constexpr int kPerRow = 5;
    const int rows = (number + kPerRow - 1) / kPerRow;
    const bool crowded = rows > 2;
    const float radius = crowded ? 7.5f : 9.0f;
    const float gap = crowded ? 20.0f : 24.0f;
    const float rowGap = crowded ? 18.0f : 22.0f;
    const float top = 150.0f - float(rows - 1) * rowGap / 2.0f;
    for (int i = 0; i < number; ++i) {
        const float dx = kMiddleX + float(i % kPerRow - 2) * gap;
        const float dy = top + float(i / kPerRow) * rowGap;
        card.fill(circle(dx, dy, radius + 1.5f), darker(ink, 0.35f));
        card.fill(circle(dx, dy, radius), ink);
    }
    return card;
}

Canvas FacePainter::letterFace(const Theme& theme, int index) {
    const bool capital = index < 26;
    const int letter = index % 26;
    Canvas card = tintedCard(capital ? theme.tint : kSmallLetterTint);
    const Colour ink = letterInk(capital, letter);
    // A pale disc behind makes thin letters as easy to tell apart as wide ones.
    card.fill(circle(kMiddleX, kCardHeight / 2.0f, 64.0f), letterDisc(capital, letter));
    const std::string text(1, static_cast<char>((capital ? 'A' : 'a') + letter));
    const Mask glyph = fonts_.text(text, letterSize_);
    const Mask rim = dilated(glyph, 3.0f);
    const Box box = inkBounds(glyph);
    const int x = centredAt(kMiddleX, box.x, box.width);
    const int pad = (rim.width - glyph.width) / 2;
    card.draw(rim, x - pad, letterTop_ - pad, darker(ink, 0.45f));
    card.draw(glyph, x, letterTop_, ink);
    return card;
}

} // namespace art
