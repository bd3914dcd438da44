#pragma once
// Shapes as signed distance functions, and the named shapes children know,
// shared by the shape and colour cards and the card backings.
#include <vector>

#include "canvas.h"

namespace art {

struct Point {
    float x = 0;
    float y = 0;
};

Sdf circle(float cx, float cy, float radius);
Sdf ellipse(float cx, float cy, float rx, float ry);
Sdf roundedRect(float x, float y, float width, float height, float radius);
Sdf polygon(std::vector<Point> corners);
// A star with its first point straight up; inner is the inner radius as a share of outer.
Sdf star(float cx, float cy, float outer, int points, float inner = 0.45f);
// A heart filling a box of width size (its height a little less).
Sdf heart(float cx, float cy, float size);

Sdf unite(Sdf a, Sdf b);
Sdf subtract(Sdf from, Sdf cut);
Sdf intersect(Sdf a, Sdf b);
// A band of the given width along the shape's edge, centred on it.
Sdf outline(Sdf shape, float width);
// The shape grown outward by amount pixels (shrunk when negative).
Sdf grown(Sdf shape, float amount);

enum class ShapeKind {
    Circle,
    Square,
    Triangle,
    Rectangle,
    Oval,
    Star,
    Heart,
    Diamond,
    Pentagon,
    Hexagon,
    Octagon,
    Crescent,
    Semicircle,
    Trapezoid,
    Parallelogram,
    Cross,
    Arrow,
    Drop,
};

// A named shape about size pixels across, centred on cx, cy.
Sdf namedShape(ShapeKind kind, float cx, float cy, float size);
// Where a smiling face fits on the shape, relative to its centre, and how big
// it is, all as shares of the shape's size.
struct FaceSpot {
    float x = 0;
    float y = 0;
    float scale = 1;
};
FaceSpot faceSpot(ShapeKind kind);

} // namespace art
