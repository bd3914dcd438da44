#pragma once
// What the eighteen card packs show: one theme per pack, as tables. Emoji
// themes list their emoji; the drawn themes (shapes, colours, numbers,
// letters) list what the drawing code paints.
#include <string>
#include <vector>

#include "canvas.h"
#include "shapes.h"

namespace art {

struct EmojiFace {
    char32_t codepoint;
    const char* name;
};

struct ShapeFace {
    ShapeKind shape;
    const char* name;
    Colour colour;
};

enum class Drawn { Emoji, Shapes, Colours, Numbers, Letters };

struct Theme {
    int set;           // the pack is Set<set>.zip
    std::string name;  // what the pack shows, for messages
    int faceCount;     // faces the game expects in the pack
    Drawn drawn;
    Colour tint;       // the card's background
    std::vector<EmojiFace> emoji; // for Drawn::Emoji, the preview first
    // A card colour for each face, where the emoji alone look too much alike;
    // empty when all cards take the tint.
    std::vector<Colour> cardTints;
};

// The eighteen themes in pack order.
const std::vector<Theme>& themes();

// Shape cards, one per shape, each with its own colour.
const std::vector<ShapeFace>& shapeFaces();
// Colour cards: each colour with a shape of its own, so a child who cannot
// tell two colours apart can still match the cards.
const std::vector<ShapeFace>& colourFaces();
// Strong colours for numbers, readable on a light card.
const std::vector<Colour>& inkColours();
// The colour of a letter (0 for A or a). Letters that look alike, such as I,
// l and t or b, d, p and q, get different colours, as does each capital and
// its small letter.
Colour letterInk(bool capital, int letter);
// The pale colour behind a letter: letters sharing an ink each get a
// different one, so no two letter cards of a case share both colours.
Colour letterDisc(bool capital, int letter);

} // namespace art
