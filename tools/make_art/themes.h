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
};

// The eighteen themes in pack order.
const std::vector<Theme>& themes();

// Shape cards, one per shape, each with its own colour.
const std::vector<ShapeFace>& shapeFaces();
// Colour cards: each colour with a shape of its own, so a child who cannot
// tell two colours apart can still match the cards.
const std::vector<ShapeFace>& colourFaces();
// Strong colours for numbers and letters, readable on a light card.
const std::vector<Colour>& inkColours();

} // namespace art
