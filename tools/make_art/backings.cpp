#include "backings.h"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "card.h"
#include "shapes.h"

namespace art {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

struct ColourPair {
    Colour ground;
    Colour motif;
};

const std::vector<ColourPair> kPairs = {
    {Colour::hex(0x6EC6FF), Colour::hex(0xFFFFFF)}, {Colour::hex(0xFF8FC0), Colour::hex(0xFFF0F6)},
    {Colour::hex(0xFFD54A), Colour::hex(0xFF8A1F)}, {Colour::hex(0x7EDDB0), Colour::hex(0x1F8A55)},
    {Colour::hex(0xB99CF0), Colour::hex(0x6A35B8)}, {Colour::hex(0xF2464B), Colour::hex(0xFFD0D8)},
    {Colour::hex(0x23367F), Colour::hex(0xFFD43B)}, {Colour::hex(0x20C1C9), Colour::hex(0xFFF3A8)},
    {Colour::hex(0xFF9A3C), Colour::hex(0xFFF6E8)}, {Colour::hex(0x58B947), Colour::hex(0xE5F7A0)},
};

// Where v lies in its cell of the given size, counted from the cell's middle.
float fromCellMiddle(float v, float period) {
    return v - period * (std::floor(v / period) + 0.5f);
}

// A motif repeated on a grid, every other row shifted by half a cell.
Sdf scattered(float cellWidth, float cellHeight, Sdf (*motif)(float cx, float cy)) {
    const Sdf shape = motif(0.0f, 0.0f);
    return [=](float x, float y) {
        const float row = std::floor(y / cellHeight);
        const float shift = std::fmod(row, 2.0f) == 0.0f ? 0.0f : cellWidth / 2;
        return shape(fromCellMiddle(x + shift, cellWidth), fromCellMiddle(y, cellHeight));
    };
}

Sdf band(float period, float width) {
    return [=](float u, float) { return std::abs(fromCellMiddle(u, period)) - width / 2; };
}

// Stripes across a line u = x cos(angle) + y sin(angle).
Sdf stripes(float angle, float period, float width) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const Sdf across = band(period, width);
    return [=](float x, float y) { return across(x * c + y * s, 0.0f); };
}

Sdf checks(float cell) {
    return [cell](float x, float y) {
        const float toEdgeX = cell / 2 - std::abs(fromCellMiddle(x, cell));
        const float toEdgeY = cell / 2 - std::abs(fromCellMiddle(y, cell));
        const bool filled = static_cast<int>(std::floor(x / cell) + std::floor(y / cell)) % 2 == 0;
        return (filled ? -1.0f : 1.0f) * std::min(toEdgeX, toEdgeY);
    };
}

// A line y = amplitude * wave(x) repeated every period rows, divided by its
// slope so the line keeps its width where it climbs.
Sdf waves(float period, float amplitude, float length, float width, bool pointed) {
    return [=](float x, float y) {
        const float phase = 2 * kPi * x / length;
        float offset = 0.0f;
        float slope = 0.0f;
        if (pointed) {
            const float t = x / length - std::floor(x / length);
            offset = amplitude * (4 * std::abs(t - 0.5f) - 1);
            slope = 4 * amplitude / length;
        } else {
            offset = amplitude * std::sin(phase);
            slope = amplitude * 2 * kPi / length * std::cos(phase);
        }
        return (std::abs(fromCellMiddle(y - offset, period)) - width / 2) / std::sqrt(1 + slope * slope);
    };
}

Sdf dotMotif(float cx, float cy) { return circle(cx, cy, 6.5f); }
Sdf starMotif(float cx, float cy) { return star(cx, cy + 1.0f, 10.0f, 5, 0.48f); }
Sdf heartMotif(float cx, float cy) { return heart(cx, cy, 19.0f); }
Sdf diamondMotif(float cx, float cy) {
    return polygon({{cx, cy - 12.0f}, {cx + 8.0f, cy}, {cx, cy + 12.0f}, {cx - 8.0f, cy}});
}
Sdf ringMotif(float cx, float cy) { return outline(circle(cx, cy, 8.0f), 3.5f); }
Sdf flowerMotif(float cx, float cy) {
    Sdf flower = circle(cx, cy, 3.0f);
    for (int i = 0; i < 5; ++i) {
        const float angle = 2 * kPi * float(i) / 5.0f;
        flower = unite(std::move(flower), circle(cx + 6.0f * std::sin(angle), cy - 6.0f * std::cos(angle), 4.2f));
    }
    return subtract(std::move(flower), circle(cx, cy, 2.6f));
}
Sdf plusMotif(float cx, float cy) {
    return unite(roundedRect(cx - 8.0f, cy - 2.8f, 16.0f, 5.6f, 2.0f), roundedRect(cx - 2.8f, cy - 8.0f, 5.6f, 16.0f, 2.0f));
}

// The patterns; backing i uses pattern i % count.
const std::vector<Sdf>& patterns() {
    static const std::vector<Sdf> all = {
        stripes(0.0f, 22.0f, 10.0f),            // upright stripes
        scattered(26.0f, 24.0f, dotMotif),      // dots
        checks(20.0f),                          // checks
        waves(22.0f, 5.0f, 40.0f, 6.0f, false), // waves
        scattered(32.0f, 30.0f, starMotif),     // stars
        waves(20.0f, 5.0f, 20.0f, 5.0f, true),  // zigzags
        scattered(32.0f, 30.0f, heartMotif),    // hearts
        stripes(kPi / 4, 24.0f, 9.0f),          // slanting stripes
        scattered(24.0f, 28.0f, diamondMotif),  // diamonds
        scattered(28.0f, 26.0f, ringMotif),     // rings
        scattered(30.0f, 28.0f, flowerMotif),   // flowers
        scattered(28.0f, 26.0f, plusMotif),     // plus signs
    };
    return all;
}

} // namespace

Canvas paintBacking(int index) {
    if (index < 0 || index >= kBackingCount) {
        throw std::runtime_error("There is no card backing " + std::to_string(index + 1) + "; there are " +
                                 std::to_string(kBackingCount));
    }
    const auto kinds = static_cast<int>(patterns().size());
    // Each pattern comes in a different colour pair every time it returns: with
    // 12 patterns and 10 pairs, each return moves 3 pairs on, so none repeats.
    const auto& pair = kPairs[static_cast<std::size_t>((index + index / kinds) % static_cast<int>(kPairs.size()))];
    const Sdf& pattern = patterns()[static_cast<std::size_t>(index % kinds)];

    Canvas card = blankCard(darker(pair.ground, 0.35f), [&](float, float) { return pair.ground; });
    card.fill(intersect(cardInside(), pattern), pair.motif);
    card.fill(outline(roundedRect(10.0f, 10.0f, kCardWidth - 20.0f, kCardHeight - 20.0f, 9.0f), 3.0f),
              Colour::hex(0xFFFFFF));
    return card;
}

} // namespace art
