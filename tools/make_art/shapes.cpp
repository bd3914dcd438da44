/*
 * Builds shapes as functions that give the signed distance from a point to an edge: negative
 * inside, zero on the edge, positive outside, with y growing downwards. The basic shapes make such
 * functions, and the combining ones wrap them into new functions that hold their parts by value,
 * so a result outlives the arguments it was built from. namedShape puts these together into the
 * card shapes, scaled by a single size, and faceSpot gives a place for a face on the same shapes.
 */
#include "shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <utility>

namespace art {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Corners of a regular polygon; angle 0 puts the first corner straight up.
std::vector<Point> regularCorners(float cx, float cy, float radius, int corners, float turn = 0.0f) {
    std::vector<Point> points;
    for (int i = 0; i < corners; ++i) {
        const float angle = turn + 2.0f * kPi * float(i) / float(corners);
        // Minus the cosine points up because y grows downwards, and the corners run clockwise on
        // screen. Four corners of radius 10 around the origin are (0, -10), (10, 0), (0, 10) and
        // (-10, 0).
        points.push_back({cx + radius * std::sin(angle), cy - radius * std::cos(angle)});
    }
    return points;
}

Sdf regular(float cx, float cy, float radius, int corners, float turn = 0.0f) {
    return polygon(regularCorners(cx, cy, radius, corners, turn));
}

// A drop: a round bottom narrowing to a point at the top.
Sdf drop(float cx, float cy, float size) {
    const float radius = 0.31f * size;
    const Point centre{cx, cy + 0.16f * size};
    const Point tip{cx, cy - 0.48f * size};
    const float reach = centre.y - tip.y;
    // The angle at which a line from the tip just touches the circle, so the straight sides meet
    // the round bottom without a kink. For size 100 the radius is 31 and the reach 64, giving
    // about 61 degrees and touching points about 27 to either side.
    const float angle = std::acos(radius / reach);
    const Point left{centre.x - radius * std::sin(angle), centre.y - radius * std::cos(angle)};
    const Point right{centre.x + radius * std::sin(angle), centre.y - radius * std::cos(angle)};
    return unite(circle(centre.x, centre.y, radius), polygon({tip, right, centre, left}));
}

// Negative for points higher on screen than y. It is a half plane with no other edges, meant for
// cutting another shape through intersect.
Sdf aboveLine(float y) {
    return [y](float, float py) { return py - y; };
}

} // namespace

Sdf circle(float cx, float cy, float radius) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - radius; };
}

Sdf ellipse(float cx, float cy, float rx, float ry) {
    // Distance estimate from the normalised radius and its gradient: exact on
    // the edge, which is all smooth edges need.
    return [=](float x, float y) {
        const float px = (x - cx) / rx;
        const float py = (y - cy) / ry;
        const float k0 = std::hypot(px, py);
        const float k1 = std::hypot(px / rx, py / ry);
        // At the centre both lengths are 0, so the division is avoided and the distance to the
        // nearest edge, the smaller radius, is returned as a negative.
        return k1 > 0.0f ? k0 * (k0 - 1.0f) / k1 : -std::min(rx, ry);
    };
}

// Measures to an inner box that is smaller by the radius on each side, then takes the radius off
// again, which rounds the corners. A 10 x 6 box at the origin with radius 1 has half sides 4 and
// 2; at (10, 3) qx is 1, so the result is 1 - 1 = 0, on the edge. The radius must not exceed half
// the shorter side.
Sdf roundedRect(float x, float y, float width, float height, float radius) {
    const float cx = x + width / 2;
    const float cy = y + height / 2;
    const float hx = width / 2 - radius;
    const float hy = height / 2 - radius;
    return [=](float px, float py) {
        const float qx = std::abs(px - cx) - hx;
        const float qy = std::abs(py - cy) - hy;
        const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        // The second term counts only inside the inner box, where outside is 0; it keeps the
        // distance falling towards the middle.
        return outside + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}

// Needs at least one corner, and no two neighbours at the same place, since each edge is divided
// by its squared length. The last corner joins the first by itself, and the corners may run either
// way round.
Sdf polygon(std::vector<Point> corners) {
    return [corners = std::move(corners)](float x, float y) {
        // Distances stay squared through the loop, so one square root at the end is enough.
        float nearest = (x - corners[0].x) * (x - corners[0].x) + (y - corners[0].y) * (y - corners[0].y);
        float sign = 1.0f;
        for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i, ++i) {
            const Point a = corners[i];
            const Point b = corners[j];
            const float ex = b.x - a.x;
            const float ey = b.y - a.y;
            const float wx = x - a.x;
            const float wy = y - a.y;
            // Place of the nearest point along the edge, 0 at a and 1 at b. The clamp keeps it on
            // the segment, so beyond an end the corner itself is measured.
            const float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
            const float dx = wx - ex * t;
            const float dy = wy - ey * t;
            nearest = std::min(nearest, dx * dx + dy * dy);
            // Crossings of a ray to the right decide inside or outside.
            const bool up = y >= a.y;
            // One end is included and the other is not, so a ray passing exactly through a corner
            // where two edges continue downwards is counted once. An edge from y 0 to y 10 counts
            // for y = 0 but not for y = 10.
            const bool down = y < b.y;
            const bool leftOf = ex * wy > ey * wx;
            if ((up && down && leftOf) || (!up && !down && !leftOf)) {
                sign = -sign;
            }
        }
        return sign * std::sqrt(nearest);
    };
}

Sdf star(float cx, float cy, float outer, int points, float inner) {
    std::vector<Point> corners;
    for (int i = 0; i < 2 * points; ++i) {
        // Even corners are the tips and odd ones the notches between them, so five points give ten
        // corners, 36 degrees apart.
        const float radius = i % 2 == 0 ? outer : outer * inner;
        const float angle = kPi * float(i) / float(points);
        corners.push_back({cx + radius * std::sin(angle), cy - radius * std::cos(angle)});
    }
    return polygon(std::move(corners));
}

Sdf heart(float cx, float cy, float size) {
    // The classic heart curve spans 32 units across, from 12 above to 17 below its origin.
    const float unit = size / 32.0f;
    // The middle of the curve's height lies 2.5 units below its origin, so the origin moves up by
    // that much to centre the heart on cy. At size 320 a unit is 10 and the heart runs from about
    // 145 above cy to 145 below.
    const float originY = cy - 2.5f * unit;
    std::vector<Point> corners;
    constexpr int kSteps = 72;
    for (int i = 0; i < kSteps; ++i) {
        const float t = 2.0f * kPi * float(i) / float(kSteps);
        const float s = std::sin(t);
        const float hx = 16.0f * s * s * s;
        const float hy = 13.0f * std::cos(t) - 5.0f * std::cos(2 * t) - 2.0f * std::cos(3 * t) - std::cos(4 * t);
        corners.push_back({cx + hx * unit, originY - hy * unit});
    }
    return polygon(std::move(corners));
}

// The smaller distance wins, so a point inside either shape is inside the result.
Sdf unite(Sdf a, Sdf b) {
    return [a = std::move(a), b = std::move(b)](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

// Negating cut turns it inside out, so a point must be inside from and outside cut. The order of
// the arguments matters here, unlike in unite and intersect.
Sdf subtract(Sdf from, Sdf cut) {
    return [from = std::move(from), cut = std::move(cut)](float x, float y) {
        return std::max(from(x, y), -cut(x, y));
    };
}

Sdf intersect(Sdf a, Sdf b) {
    return [a = std::move(a), b = std::move(b)](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

// Half the width lies on each side of the old edge, so a band of width 4 reaches 2 pixels beyond
// the shape.
Sdf outline(Sdf shape, float width) {
    return [shape = std::move(shape), half = width / 2](float x, float y) { return std::abs(shape(x, y)) - half; };
}

Sdf grown(Sdf shape, float amount) {
    return [shape = std::move(shape), amount](float x, float y) { return shape(x, y) - amount; };
}

// The factors are shares of size, and the small shifts of cy balance shapes whose centre is not
// halfway up. The star's tip lies 0.05 - 0.52 = -0.47 from cy and its lower points at about +0.47.
Sdf namedShape(ShapeKind kind, float cx, float cy, float size) {
    const float s = size;
    switch (kind) {
    case ShapeKind::Circle:
        return circle(cx, cy, 0.46f * s);
    case ShapeKind::Square:
        return roundedRect(cx - 0.38f * s, cy - 0.38f * s, 0.76f * s, 0.76f * s, 0.05f * s);
    case ShapeKind::Triangle:
        // The centroid sits below the middle of the triangle's height.
        return regular(cx, cy + 0.13f * s, 0.54f * s, 3);
    case ShapeKind::Rectangle:
        return roundedRect(cx - 0.48f * s, cy - 0.28f * s, 0.96f * s, 0.56f * s, 0.04f * s);
    case ShapeKind::Oval:
        return ellipse(cx, cy, 0.48f * s, 0.31f * s);
    case ShapeKind::Star:
        return star(cx, cy + 0.05f * s, 0.52f * s, 5, 0.48f);
    case ShapeKind::Heart:
        return heart(cx, cy, 0.98f * s);
    case ShapeKind::Diamond:
        return polygon({{cx, cy - 0.5f * s}, {cx + 0.34f * s, cy}, {cx, cy + 0.5f * s}, {cx - 0.34f * s, cy}});
    case ShapeKind::Pentagon:
        return regular(cx, cy + 0.04f * s, 0.5f * s, 5);
    case ShapeKind::Hexagon:
        // A turn of half a step puts a flat side on top instead of a corner; the octagon does the
        // same with kPi / 8.
        return regular(cx, cy, 0.49f * s, 6, kPi / 6);
    case ShapeKind::Octagon:
        return regular(cx, cy, 0.49f * s, 8, kPi / 8);
    case ShapeKind::Crescent:
        // The cutting circle sits to the upper right, so the body that remains is on the left.
        // faceSpot moves the face left to match.
        return subtract(circle(cx, cy, 0.46f * s), circle(cx + 0.3f * s, cy - 0.12f * s, 0.38f * s));
    case ShapeKind::Semicircle:
        // The circle's centre and the cut lie 0.25 below cy, so the half disc runs from 0.25 above
        // cy to 0.25 below.
        return intersect(circle(cx, cy + 0.25f * s, 0.5f * s), aboveLine(cy + 0.25f * s));
    case ShapeKind::Trapezoid:
        return polygon({{cx - 0.26f * s, cy - 0.3f * s},
                        {cx + 0.26f * s, cy - 0.3f * s},
                        {cx + 0.5f * s, cy + 0.3f * s},
                        {cx - 0.5f * s, cy + 0.3f * s}});
    case ShapeKind::Parallelogram:
        return polygon({{cx - 0.26f * s, cy - 0.28f * s},
                        {cx + 0.5f * s, cy - 0.28f * s},
                        {cx + 0.26f * s, cy + 0.28f * s},
                        {cx - 0.5f * s, cy + 0.28f * s}});
    case ShapeKind::Cross: {
        const float arm = 0.17f * s;
        const float reach = 0.48f * s;
        return unite(roundedRect(cx - reach, cy - arm, 2 * reach, 2 * arm, 0.03f * s),
                     roundedRect(cx - arm, cy - reach, 2 * arm, 2 * reach, 0.03f * s));
    }
    case ShapeKind::Arrow:
        return polygon({{cx - 0.5f * s, cy - 0.14f * s},
                        {cx + 0.04f * s, cy - 0.14f * s},
                        {cx + 0.04f * s, cy - 0.38f * s},
                        {cx + 0.5f * s, cy},
                        {cx + 0.04f * s, cy + 0.38f * s},
                        {cx + 0.04f * s, cy + 0.14f * s},
                        {cx - 0.5f * s, cy + 0.14f * s}});
    case ShapeKind::Drop:
        return drop(cx, cy, s);
    }
    // Reached only by a number outside the enum or by a new kind that has no case yet.
    throw std::runtime_error("Unknown shape number " + std::to_string(static_cast<int>(kind)));
}

// Moves the face to where the shape has room. On a crescent of size 100 it goes 25 left and 8 down
// at 0.62 of the usual scale. Kinds without a case get the centre and full scale, so a new
// lopsided shape needs its own entry here; its centre and cuts in namedShape decide the values.
FaceSpot faceSpot(ShapeKind kind) {
    switch (kind) {
    case ShapeKind::Triangle:
        return {0.0f, 0.18f, 0.9f};
    case ShapeKind::Star:
        return {0.0f, 0.07f, 0.85f};
    case ShapeKind::Crescent:
        return {-0.25f, 0.08f, 0.62f};
    case ShapeKind::Semicircle:
        return {0.0f, 0.1f, 1.0f};
    case ShapeKind::Drop:
        return {0.0f, 0.17f, 0.9f};
    case ShapeKind::Arrow:
        return {0.17f, 0.0f, 0.8f};
    case ShapeKind::Diamond:
        return {0.0f, 0.02f, 0.85f};
    default:
        return {0.0f, 0.0f, 1.0f};
    }
}

} // namespace art
