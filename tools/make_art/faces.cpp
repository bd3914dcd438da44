#include "faces.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "card.h"
#include "shapes.h"

namespace art {

namespace {

constexpr float kMiddleX = kCardWidth / 2.0f;
constexpr float kMiddleY = kCardHeight / 2.0f;
// Emoji are drawn at most at this share of the font's size.
constexpr float kEmojiScale = 0.96f;
// The disc behind a picture, and the circle the picture keeps within, so that
// a ring of plain disc shows all round it and nothing of it is cut off.
constexpr float kDiscRadius = 68.0f;
constexpr float kSubjectRadius = 62.0f;
// Shapes and colours stand higher on their cards, above their names.
constexpr float kNamedDiscY = 86.0f;
// The least difference (of 255) between the mean luminance of a picture and
// that of its backdrop: a white animal gets a deep disc, a dark one a pale one.
constexpr float kLeastContrast = 60.0f;
// Small letters get a cool card edge, capitals a warm one.
const Colour kSmallLetterTint = Colour::hex(0xDCEEFF);
const Colour kLabelInk = Colour::hex(0x3A3A46);
const Colour kWhite = Colour::hex(0xFFFFFF);

// Where the numeral's and the dots' middles are on a number card.
constexpr float kNumeralY = 54.0f;
constexpr float kDotsY = 144.0f;

// A gentle top-to-bottom shade of the card's colour, lighter at the top.
Paint cardShade(Colour tint) {
    return [tint](float, float y) { return mix(lighter(tint, 0.55f), tint, y / kCardHeight); };
}

Colour cardEdge(Colour tint) {
    return darker(saturated(tint, 3.0f), 0.2f);
}

Canvas tintedCard(Colour tint) {
    return blankCard(cardEdge(tint), cardShade(tint));
}

// A card of one plain colour inside, which is the backdrop of what is drawn on it.
Canvas plainCard(Colour edgeTint, Colour inside) {
    return blankCard(cardEdge(edgeTint), [inside](float, float) { return inside; });
}

// Rec. 709 luma, 0..255.
float luminance(Colour c) {
    return 0.2126f * float(c.r) + 0.7152f * float(c.g) + 0.0722f * float(c.b);
}

// The distance from x, y to the farthest pixel centre the picture covers.
float reach(const Canvas& picture, float x, float y) {
    float farthest = 0.0f;
    for (int py = 0; py < picture.height(); ++py) {
        for (int px = 0; px < picture.width(); ++px) {
            if (picture.at(px, py).a != 0) {
                farthest = std::max(farthest, std::hypot(float(px) + 0.5f - x, float(py) + 0.5f - y));
            }
        }
    }
    return farthest;
}

std::string wholeNumber(float value) {
    return std::to_string(static_cast<int>(std::lround(value)));
}

// How far the picture on a finished card stands out from its backdrop, as
// the eye takes it in: the mean luminance of the pixels in the picture's
// area that visibly differ from the backdrop, against the backdrop's own.
float contrastOnCard(const Canvas& card, Colour backdrop, const std::function<bool(int, int)>& inArea) {
    constexpr int kVisible = 32;
    double sum = 0.0;
    int count = 0;
    for (int y = 0; y < card.height(); ++y) {
        for (int x = 0; x < card.width(); ++x) {
            const Colour c = card.at(x, y);
            const int difference = std::max({std::abs(c.r - backdrop.r), std::abs(c.g - backdrop.g), std::abs(c.b - backdrop.b)});
            if (inArea(x, y) && difference > kVisible) {
                sum += double(luminance(c));
                ++count;
            }
        }
    }
    return count > 0 ? std::abs(float(sum / count) - luminance(backdrop)) : 0.0f;
}

void checkContrast(float contrast, const std::string& what) {
    if (contrast < kLeastContrast) {
        throw std::runtime_error(what + " stands out from its backdrop by a luminance of only " +
                                 wholeNumber(contrast) + " (at least " + wholeNumber(kLeastContrast) +
                                 " is needed)");
    }
}

// Inside the picture's circle on a disc centred at y, with a pixel of margin for smoothed edges.
std::function<bool(int, int)> withinDisc(float y) {
    return [y](int px, int py) {
        return std::hypot(float(px) + 0.5f - kMiddleX, float(py) + 0.5f - y) < kSubjectRadius + 1.5f;
    };
}

// Inside a plain card, clear of its rim.
bool withinPlainCard(int x, int y) {
    return x >= 12 && x < kCardWidth - 12 && y >= 12 && y < kCardHeight - 12;
}

// The share of a picture's coverage whose luminance lies within a step of
// the backdrop's: such parts (a white face, a white body) melt into it.
float shareLike(const Canvas& picture, Colour backdrop) {
    constexpr float kStep = 30.0f;
    double like = 0.0;
    double all = 0.0;
    for (const std::uint32_t pixel : picture.pixels()) {
        const Colour c = Colour::fromArgb(pixel);
        all += c.a;
        like += std::abs(luminance(c) - luminance(backdrop)) < kStep ? c.a : 0.0;
    }
    return all > 0.0 ? float(like / all) : 0.0f;
}

// The card with the picture laid on a disc of the given colour centred at y.
Canvas withDisc(const Canvas& card, const Canvas& subject, float y, Colour disc) {
    Canvas result = card;
    result.fill(circle(kMiddleX, y, kDiscRadius), disc);
    result.draw(subject, 0, 0);
    return result;
}

// The picture, drawn on a transparent card-sized canvas, laid on a disc
// centred at y that sets it off: the theme's pale disc, or its deep one where
// the picture is too light for the pale one on the whole or has large light
// parts; of two poor choices, the one that stands out more.
void onDisc(Canvas& card, Colour tint, const Canvas& subject, float y, const std::string& what) {
    const float farthest = reach(subject, kMiddleX, y);
    if (farthest > kSubjectRadius) {
        throw std::runtime_error(what + " reaches " + wholeNumber(farthest) + " pixels from the middle of its disc (at most " +
                                 wholeNumber(kSubjectRadius) + ")");
    }
    constexpr float kMostLike = 0.15f;
    const Colour pale = mix(tint, kWhite, 0.8f);
    const Colour deep = darker(saturated(tint, 3.0f), 0.7f);
    Canvas onPale = withDisc(card, subject, y, pale);
    Canvas onDeep = withDisc(card, subject, y, deep);
    const float paleContrast = contrastOnCard(onPale, pale, withinDisc(y));
    const float deepContrast = contrastOnCard(onDeep, deep, withinDisc(y));
    const bool paleServes = paleContrast >= kLeastContrast && shareLike(subject, pale) <= kMostLike;
    const bool takePale = paleServes || (deepContrast < kLeastContrast && paleContrast >= deepContrast);
    checkContrast(takePale ? paleContrast : deepContrast, what);
    card = takePale ? std::move(onPale) : std::move(onDeep);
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

// A named shape as large as its disc allows: drawn at the given size, then
// again smaller if it reached beyond the disc's inner circle.
template <typename Draw>
Canvas fittedShape(float size, const Draw& draw) {
    Canvas subject(kCardWidth, kCardHeight);
    draw(subject, size);
    const float farthest = reach(subject, kMiddleX, kNamedDiscY);
    if (farthest <= kSubjectRadius) {
        return subject;
    }
    Canvas smaller(kCardWidth, kCardHeight);
    draw(smaller, size * (kSubjectRadius - 1.0f) / farthest);
    return smaller;
}

// Where the dots of a number sit, as a child counts them: the dice patterns
// up to six, then rows of five, each row centred, the first ten a little apart
// from the rest; x and y are in steps of the dot spacing, centred on 0, 0.
std::vector<Point> countingDots(int number) {
    static const std::vector<std::vector<Point>> dice = {
        {{0, 0}},
        {{1, -1}, {-1, 1}},
        {{1, -1}, {0, 0}, {-1, 1}},
        {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}},
        {{-1, -1}, {1, -1}, {0, 0}, {-1, 1}, {1, 1}},
        {{-1, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {1, 1}},
    };
    if (number <= 6) {
        return dice.at(static_cast<std::size_t>(number - 1));
    }
    std::vector<Point> dots;
    constexpr int kPerRow = 5;
    for (int first = 0; first < number; first += kPerRow) {
        const int row = first / kPerRow;
        const int inRow = std::min(kPerRow, number - first);
        const float y = float(row) + (row >= 2 ? 0.25f : 0.0f);
        for (int i = 0; i < inRow; ++i) {
            dots.push_back({float(i) - float(inRow - 1) / 2.0f, y});
        }
    }
    // Balanced: the dots' centre of mass is the middle, not their top row.
    float meanY = 0.0f;
    for (const Point& dot : dots) {
        meanY += dot.y;
    }
    meanY /= float(dots.size());
    for (Point& dot : dots) {
        dot.y -= meanY;
    }
    return dots;
}

// A capital I with bars across its top and its foot, so it is never taken
// for a small l.
Mask serifI(const Mask& stem) {
    const Box ink = inkBounds(stem);
    const int bar = std::max(4, ink.height / 7);
    const int overhang = ink.width;
    Mask letter{stem.width + 2 * overhang, stem.height, {}};
    letter.alpha.assign(static_cast<std::size_t>(letter.width) * letter.height, 0);
    for (int y = 0; y < stem.height; ++y) {
        for (int x = 0; x < stem.width; ++x) {
            letter.alpha[static_cast<std::size_t>(y) * letter.width + x + overhang] = stem.at(x, y);
        }
    }
    for (const int top : {ink.y, ink.y + ink.height - bar}) {
        for (int y = top; y < top + bar; ++y) {
            for (int x = ink.x; x < ink.x + ink.width + 2 * overhang; ++x) {
                letter.alpha[static_cast<std::size_t>(y) * letter.width + x] = 255;
            }
        }
    }
    return letter;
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
        numberSize_ = std::min(numberSize_, fonts_.fittingSize(std::to_string(number), 116, 80));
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
    const Colour tint = theme.cardTints.empty() ? theme.tint : theme.cardTints.at(at);
    Canvas card = tintedCard(tint);

    // As large as the font draws it, unless its corners would reach past the
    // disc's inner circle; a margin for the rounding of the scale and place.
    const Canvas glyph = fonts_.emoji(face.codepoint, face.name);
    const Box glyphInk = glyph.inkBounds();
    const float farthest = reach(glyph, float(glyphInk.x) + float(glyphInk.width) / 2.0f,
                                 float(glyphInk.y) + float(glyphInk.height) / 2.0f);
    const float scale = std::min(kEmojiScale, (kSubjectRadius - 3.0f) / farthest);
    const Canvas picture = glyph.scaled(static_cast<int>(std::lround(float(glyph.width()) * scale)),
                                        static_cast<int>(std::lround(float(glyph.height()) * scale)));
    const Box ink = picture.inkBounds();
    Canvas subject(kCardWidth, kCardHeight);
    subject.draw(picture, centredAt(kMiddleX, ink.x, ink.width), centredAt(kMiddleY, ink.y, ink.height));
    onDisc(card, tint, subject, kMiddleY, face.name);
    return card;
}

Canvas FacePainter::shapeFace(const Theme& theme, const ShapeFace& face) {
    Canvas card = tintedCard(theme.tint);
    const Canvas subject = fittedShape(118.0f, [&](Canvas& canvas, float size) {
        const Sdf shape = namedShape(face.shape, kMiddleX, kNamedDiscY, size);
        canvas.fill(grown(shape, 2.5f), darker(face.colour, 0.35f));
        canvas.fill(grown(shape, -1.0f), face.colour);
        const FaceSpot spot = faceSpot(face.shape);
        smile(canvas, kMiddleX + spot.x * size, kNamedDiscY + spot.y * size, size * spot.scale);
    });
    onDisc(card, theme.tint, subject, kNamedDiscY, face.name);
    label(card, face.name, shapeNameSize_, kMiddleX, 172.0f, kLabelInk);
    return card;
}

Canvas FacePainter::colourFace(const Theme& theme, const ShapeFace& face) {
    Canvas card = tintedCard(theme.tint);
    const Canvas subject = fittedShape(116.0f, [&](Canvas& canvas, float size) {
        const Sdf shape = namedShape(face.shape, kMiddleX, kNamedDiscY, size);
        canvas.fill(grown(shape, 3.0f), darker(face.colour, 0.4f));
        canvas.fill(grown(shape, -1.0f), face.colour);
        // A soft shine in the upper left makes it read as a shiny sticker.
        canvas.fill(intersect(grown(shape, -6.0f), ellipse(kMiddleX - 0.16f * size, kNamedDiscY - 0.22f * size,
                                                          0.24f * size, 0.11f * size)),
                    withAlpha(kWhite, 0.35f));
    });
    onDisc(card, theme.tint, subject, kNamedDiscY, face.name);
    label(card, face.name, colourNameSize_, kMiddleX, 172.0f, kLabelInk);
    return card;
}

Canvas FacePainter::numberFace(const Theme& theme, int number) {
    const Colour inside = lighter(theme.tint, 0.5f);
    Canvas card = plainCard(theme.tint, inside);
    const Colour ink = inkColours()[static_cast<std::size_t>(number - 1) % inkColours().size()];
    Canvas subject(kCardWidth, kCardHeight);

    const Mask numeral = fonts_.text(std::to_string(number), numberSize_);
    const Mask rim = dilated(numeral, 3.0f);
    const Box box = inkBounds(numeral);
    const int x = centredAt(kMiddleX, box.x, box.width);
    const int y = centredAt(kNumeralY, box.y, box.height);
    const int pad = (rim.width - numeral.width) / 2;
    subject.draw(rim, x - pad, y - pad, darker(ink, 0.45f));
    subject.draw(numeral, x, y, ink);

    // Larger dots where there are few of them; the spacing leaves a clear gap
    // between neighbours so each dot can be pointed at and counted.
    const bool dice = number <= 6;
    const float spacing = dice ? 28.0f : number <= 10 ? 25.0f : number <= 15 ? 23.0f : 19.0f;
    const float radius = dice ? 10.5f : number <= 10 ? 9.5f : number <= 15 ? 8.5f : 7.0f;
    for (const Point& dot : countingDots(number)) {
        const float dx = kMiddleX + dot.x * spacing;
        const float dy = kDotsY + dot.y * spacing;
        subject.fill(circle(dx, dy, radius + 1.5f), darker(ink, 0.35f));
        subject.fill(circle(dx, dy, radius), ink);
    }
    card.draw(subject, 0, 0);
    checkContrast(contrastOnCard(card, inside, withinPlainCard), "The number " + std::to_string(number));
    return card;
}

Canvas FacePainter::letterFace(const Theme& theme, int index) {
    const bool capital = index < 26;
    const int letter = index % 26;
    // Each letter has a pale card of its own colour behind its ink, so
    // letters sharing an ink still differ at a glance.
    const Colour inside = letterDisc(capital, letter);
    Canvas card = plainCard(capital ? theme.tint : kSmallLetterTint, inside);
    const Colour ink = letterInk(capital, letter);
    const char character = static_cast<char>((capital ? 'A' : 'a') + letter);
    const Mask plain = fonts_.text(std::string(1, character), letterSize_);
    const Mask glyph = character == 'I' ? serifI(plain) : plain;
    const Mask rim = dilated(glyph, 3.0f);
    const Box box = inkBounds(glyph);
    const int x = centredAt(kMiddleX, box.x, box.width);
    const int pad = (rim.width - glyph.width) / 2;
    Canvas subject(kCardWidth, kCardHeight);
    subject.draw(rim, x - pad, letterTop_ - pad, darker(ink, 0.45f));
    subject.draw(glyph, x, letterTop_, ink);
    card.draw(subject, 0, 0);
    checkContrast(contrastOnCard(card, inside, withinPlainCard), std::string("The letter ") + character);
    return card;
}

} // namespace art
