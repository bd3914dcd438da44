/*
 * Paints shapes and masks with soft edges onto a grid of ARGB pixels with straight alpha. The fill
 * and draw methods turn their input into a colour and a share per pixel and pass both to blend,
 * which clips to the canvas and mixes through over; later calls therefore lie on top of earlier
 * ones. Shapes are distance functions sampled at pixel centres, which coverage turns into shares.
 * The remaining functions adjust colours, measure or grow masks, and resize a finished canvas.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {

// Clamping comes before the cast, so a result out of range saturates instead of wrapping: 400
// becomes 255.
std::uint8_t channel(float value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f)));
}

// Source-over in straight alpha: the result is what a premultiplied blend gives,
// divided back by its alpha.
Colour over(Colour below, Colour above, float coverage) {
    const float top = above.a / 255.0f * std::clamp(coverage, 0.0f, 1.0f);
    // Also guards the division below: past this point alpha is at least top, so it is above zero.
    if (top <= 0.0f) {
        return below;
    }
    const float bottom = below.a / 255.0f * (1.0f - top);
    const float alpha = top + bottom;
    // a is the lower colour and b the upper. Half-covering white over opaque black gives 255 * 0.5
    // / 1 = 127.5, stored as 128; over a fully transparent pixel bottom is 0, so the hidden colour
    // below does not tint the result.
    auto merge = [&](std::uint8_t a, std::uint8_t b) { return channel((b * top + a * bottom) / alpha); };
    return {merge(below.r, above.r), merge(below.g, above.g), merge(below.b, above.b), channel(alpha * 255.0f)};
}

// The share of a pixel a shape covers, from the distance at its centre.
float coverage(float distance) {
    // The edge is a ramp one pixel wide: distance -0.5 or less is full, 0 is half, 0.5 or more is
    // none. This expects distances in pixels; a function that grows faster or slower gives a
    // harder or blurrier edge.
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

} // namespace

// blend reads pixels through this and writes them back through argb(), so both must keep the same
// byte order.
Colour Colour::fromArgb(std::uint32_t argb) {
    return {static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
            static_cast<std::uint8_t>(argb), static_cast<std::uint8_t>(argb >> 24)};
}

Colour Colour::hex(std::uint32_t rgb) {
    return fromArgb(0xFF000000u | rgb);
}

// A t outside 0 to 1 runs past the end colours until channel clamps it.
Colour mix(Colour a, Colour b, float t) {
    auto lerp = [t](std::uint8_t from, std::uint8_t to) { return channel(from + (to - from) * t); };
    return {lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b), lerp(a.a, b.a)};
}

// Black takes c's own alpha so that only the colour moves: an amount of 0.35 turns 200 into 130.
Colour darker(Colour c, float amount) {
    return mix(c, {0, 0, 0, c.a}, amount);
}

Colour lighter(Colour c, float amount) {
    return mix(c, {255, 255, 255, c.a}, amount);
}

// Replaces the alpha the colour had rather than multiplying it.
Colour withAlpha(Colour c, float alpha) {
    c.a = channel(alpha * 255.0f);
    return c;
}

// Gives the position to draw a mask at so that its ink, not its whole width, is centred: centre 40
// with ink starting at 3 and 20 wide gives 40 - 3 - 10 = 27, so the ink spans 30 to 50.
int centredAt(float centre, int start, int extent) {
    return static_cast<int>(std::lround(centre - static_cast<float>(start) - static_cast<float>(extent) / 2.0f));
}

// Moves each channel away from the plain mean of the three: factor 0 gives grey, 1 changes
// nothing.
Colour saturated(Colour c, float factor) {
    const float grey = (float(c.r) + float(c.g) + float(c.b)) / 3.0f;
    auto push = [&](std::uint8_t v) { return channel(grey + (float(v) - grey) * factor); };
    return {push(c.r), push(c.g), push(c.b), c.a};
}

Box inkBounds(const Mask& mask) {
    int left = mask.width;
    int top = mask.height;
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            if (mask.at(x, y) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // Without ink the bounds still hold their starting values, which would give a negative size.
    if (right < 0) {
        return {};
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

// The result is larger by pad on every side, so it must be drawn pad pixels further left and up to
// line up with the original. A radius of 2.5 gives a pad of 4; the extra pixel leaves room for the
// soft edge.
Mask dilated(const Mask& mask, float radius) {
    const int pad = static_cast<int>(std::ceil(radius)) + 1;
    Mask grown{mask.width + 2 * pad, mask.height + 2 * pad, {}};
    grown.alpha.assign(static_cast<std::size_t>(grown.width) * grown.height, 0);
    for (int y = 0; y < grown.height; ++y) {
        for (int x = 0; x < grown.width; ++x) {
            float best = 0.0f;
            for (int dy = -pad; dy <= pad; ++dy) {
                const int sy = y - pad + dy;
                if (sy < 0 || sy >= mask.height) {
                    continue;
                }
                for (int dx = -pad; dx <= pad; ++dx) {
                    const int sx = x - pad + dx;
                    if (sx < 0 || sx >= mask.width || mask.at(sx, sy) == 0) {
                        continue;
                    }
                    const float reach = coverage(std::hypot(float(dx), float(dy)) - radius);
                    // Taking the strongest neighbour instead of a sum keeps overlapping discs from
                    // building up and hardening the soft edge.
                    best = std::max(best, reach * mask.at(sx, sy));
                }
            }
            grown.alpha[static_cast<std::size_t>(y) * grown.width + x] = channel(best);
        }
    }
    return grown;
}

Canvas::Canvas(int width, int height, Colour fill)
    : width_(width), height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill.argb()) {}

// Does no bounds check; x and y must lie on the canvas.
Colour Canvas::at(int x, int y) const {
    return Colour::fromArgb(pixels_[static_cast<std::size_t>(y) * width_ + x]);
}

void Canvas::blend(int x, int y, Colour colour, float share) {
    // Lets shapes, masks and pictures hang over the edge: what falls outside is dropped.
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || share <= 0.0f) {
        return;
    }
    std::uint32_t& pixel = pixels_[static_cast<std::size_t>(y) * width_ + x];
    pixel = over(Colour::fromArgb(pixel), colour, share).argb();
}

void Canvas::fill(const Sdf& shape, Colour colour) {
    fill(shape, [colour](float, float) { return colour; });
}

// Visits the whole canvas however small the shape is, but calls paint only where the shape covers
// something.
void Canvas::fill(const Sdf& shape, const Paint& paint) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const float cx = float(x) + 0.5f;
            const float cy = float(y) + 0.5f;
            const float share = coverage(shape(cx, cy));
            if (share > 0.0f) {
                blend(x, y, paint(cx, cy), share);
            }
        }
    }
}

void Canvas::draw(const Mask& mask, int x, int y, Colour colour) {
    draw(mask, x, y, [colour](float, float) { return colour; });
}

void Canvas::draw(const Mask& mask, int x, int y, const Paint& paint) {
    for (int my = 0; my < mask.height; ++my) {
        for (int mx = 0; mx < mask.width; ++mx) {
            const std::uint8_t a = mask.at(mx, my);
            if (a != 0) {
                // paint gets canvas coordinates, not the mask's, so a gradient lines up with one
                // used in fill.
                blend(x + mx, y + my, paint(float(x + mx) + 0.5f, float(y + my) + 0.5f), a / 255.0f);
            }
        }
    }
}

void Canvas::draw(const Canvas& picture, int x, int y) {
    for (int py = 0; py < picture.height_; ++py) {
        for (int px = 0; px < picture.width_; ++px) {
            blend(x + px, y + py, picture.at(px, py), 1.0f);
        }
    }
}

// Averages the source area under each new pixel. From 3 columns to 2 the step is 1.5, so the first
// new pixel takes column 0 with weight 1 and column 1 with weight 0.5. Both new sizes must be
// above zero.
Canvas Canvas::scaled(int width, int height) const {
    const float stepX = float(width_) / float(width);
    const float stepY = float(height_) / float(height);
    // Overlap of a source pixel [i, i + 1) with the footprint [from, to).
    auto overlap = [](int i, float from, float to) {
        return std::max(0.0f, std::min(float(i + 1), to) - std::max(float(i), from));
    };
    Canvas result(width, height);
    for (int y = 0; y < height; ++y) {
        const float top = float(y) * stepY;
        const float bottom = top + stepY;
        for (int x = 0; x < width; ++x) {
            const float left = float(x) * stepX;
            const float right = left + stepX;
            float sum[4] = {0, 0, 0, 0}; // premultiplied r, g, b and alpha
            float area = 0.0f;
            for (int sy = int(top); sy < std::min(height_, int(std::ceil(bottom))); ++sy) {
                const float wy = overlap(sy, top, bottom);
                for (int sx = int(left); sx < std::min(width_, int(std::ceil(right))); ++sx) {
                    const float w = wy * overlap(sx, left, right);
                    const Colour c = at(sx, sy);
                    // Weighting colour by alpha keeps transparent pixels from bleeding their
                    // hidden colour into the edges.
                    const float a = c.a / 255.0f * w;
                    sum[0] += c.r * a;
                    sum[1] += c.g * a;
                    sum[2] += c.b * a;
                    sum[3] += a;
                    area += w;
                }
            }
            // Colour is divided by the summed alpha, alpha by the area: opaque red and a
            // transparent pixel in equal parts stay pure red at alpha 128. A footprint with no
            // alpha is skipped, which avoids dividing by zero.
            if (sum[3] > 0.0f) {
                result.pixels_[static_cast<std::size_t>(y) * width + x] =
                    Colour{channel(sum[0] / sum[3]), channel(sum[1] / sum[3]), channel(sum[2] / sum[3]),
                           channel(sum[3] / area * 255.0f)}
                        .argb();
            }
        }
    }
    return result;
}

Box Canvas::inkBounds() const {
    Mask coverage{width_, height_, {}};
    coverage.alpha.reserve(pixels_.size());
    for (const std::uint32_t pixel : pixels_) {
        coverage.alpha.push_back(static_cast<std::uint8_t>(pixel >> 24));
    }
    // The qualifier is needed because the member of the same name hides the free function. Any
    // pixel with alpha above zero counts as ink, so an opaque canvas returns its full size.
    return art::inkBounds(coverage);
}

} // namespace art
