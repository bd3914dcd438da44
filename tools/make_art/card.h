#pragma once
// The card every face and backing is drawn on: 150 x 200 (3:4) with round
// corners, transparent outside them so the card sits on any board colour.
#include "canvas.h"

namespace art {

constexpr int kCardWidth = 150;
constexpr int kCardHeight = 200;
constexpr float kCardEdge = 4.0f; // the rim around the card's inside

// A card with a rim of the edge colour and its inside painted by inside.
Canvas blankCard(Colour edge, const Paint& inside);
// The inside of the card, within the rim.
Sdf cardInside();

} // namespace art
