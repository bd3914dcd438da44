/*
 * Paints the arrow by filling one triangle twice, grown by different amounts, so the larger dark
 * fill shows as a rim around the white one.
 */
#include "arrows.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {

// Distance to a triangle given by three corners (negative inside).
float triangle(float px, float py, const float (&corners)[3][2])
{
    float distance = 1e9f;
    float sign = 1.0f;
    // j trails i by one corner, starting at the last, so the three edges close the triangle.
    for (int i = 0, j = 2; i < 3; j = i++) {
        const float ex = corners[j][0] - corners[i][0];
        const float ey = corners[j][1] - corners[i][1];
        const float wx = px - corners[i][0];
        const float wy = py - corners[i][1];
        const float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        const float dx = wx - ex * t;
        const float dy = wy - ey * t;
        distance = std::min(distance, dx * dx + dy * dy);
        const bool a = py >= corners[i][1];
        const bool b = py < corners[j][1];
        const bool c = ex * wy > ey * wx;
        // Each edge crossed flips the sign, so an odd count means inside. Pairing >= with < counts
        // a corner level with the point once, not twice.
        if ((a && b && c) || (!a && !b && !c))
            sign = -sign;
    }
    return sign * std::sqrt(distance);
}

} // namespace

Canvas paintArrow(bool up)
{
    Canvas arrow(kArrowSize, kArrowSize);
    const float top = up ? 4.0f : 20.0f;
    const float base = up ? 19.0f : 5.0f;
    const float corners[3][2] = {{12.0f, top}, {3.0f, base}, {21.0f, base}};
    // A rounded white arrow with a dark edge, readable on the teal panel.
    arrow.fill([&](float x, float y) { return triangle(x, y, corners) - 2.5f; }, Colour::hex(0x123C46));
    // Must follow the dark fill: the triangle grown by 1 covers the one grown by 2.5, leaving a
    // rim of 1.5 pixels.
    arrow.fill([&](float x, float y) { return triangle(x, y, corners) - 1.0f; }, Colour::hex(0xFFFFFF));
    return arrow;
}

} // namespace art
