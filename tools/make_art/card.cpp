/*
 * Paints the rim colour over the whole rounded card first and the inside on top; the inner radius,
 * 16 - 4 = 12, keeps the rim evenly wide round the corners.
 */
#include "card.h"

#include "shapes.h"

namespace art {

namespace {

constexpr float kCornerRadius = 16.0f;

} // namespace

Sdf cardInside() {
    return roundedRect(kCardEdge, kCardEdge, kCardWidth - 2 * kCardEdge, kCardHeight - 2 * kCardEdge,
                       kCornerRadius - kCardEdge);
}

Canvas blankCard(Colour edge, const Paint& inside) {
    Canvas card(kCardWidth, kCardHeight);
    card.fill(roundedRect(0, 0, kCardWidth, kCardHeight, kCornerRadius), edge);
    card.fill(cardInside(), inside);
    return card;
}

} // namespace art
