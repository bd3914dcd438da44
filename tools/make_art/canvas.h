#pragma once
// The drawing surface of the art generator: straight (not premultiplied)
// 0xAARRGGBB pixels, the layout tg::Graphic frames use. Shapes are given as
// signed distance functions, which gives smooth edges and lets shapes be
// combined, outlined and repeated with a line of arithmetic each.
#include <cstdint>
#include <functional>
#include <vector>

namespace art {

struct Colour {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    std::uint32_t argb() const {
        return (std::uint32_t{a} << 24) | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
    }
    static Colour fromArgb(std::uint32_t argb);
    static Colour hex(std::uint32_t rgb); // 0xRRGGBB, opaque
};

// t = 0 gives a, t = 1 gives b.
Colour mix(Colour a, Colour b, float t);
Colour darker(Colour c, float amount);  // towards black by amount (0..1)
Colour lighter(Colour c, float amount); // towards white by amount (0..1)
Colour withAlpha(Colour c, float alpha);
// The colour moved away from grey by factor (1 keeps it as it is).
Colour saturated(Colour c, float factor);

// Signed distance in pixels from a point to a shape's edge: negative inside.
using Sdf = std::function<float(float x, float y)>;
// The colour of a fill at a point, for gradients and patterns.
using Paint = std::function<Colour(float x, float y)>;

// A one-channel coverage picture, e.g. rendered text.
struct Mask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha;

    std::uint8_t at(int x, int y) const { return alpha[static_cast<std::size_t>(y) * width + x]; }
};

struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Where something must start so that its part [start, start + extent) is
// centred on centre, rounded to whole pixels.
int centredAt(float centre, int start, int extent);

// The smallest box holding every pixel of the mask that is not empty.
Box inkBounds(const Mask& mask);
// The mask grown by radius pixels on every side, with a smooth edge: an outline
// drawn under the original.
Mask dilated(const Mask& mask, float radius);

class Canvas {
public:
    Canvas(int width, int height, Colour fill = {0, 0, 0, 0});

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint32_t>& pixels() const { return pixels_; }
    Colour at(int x, int y) const;

    // Lays colour over one pixel with the given share of coverage (0..1).
    void blend(int x, int y, Colour colour, float coverage);
    // Every pixel whose centre lies inside the shape, edges smoothed.
    void fill(const Sdf& shape, Colour colour);
    void fill(const Sdf& shape, const Paint& paint);
    // The mask drawn with its top left corner at x, y.
    void draw(const Mask& mask, int x, int y, Colour colour);
    void draw(const Mask& mask, int x, int y, const Paint& paint);
    // Another canvas laid over this one with its top left corner at x, y.
    void draw(const Canvas& picture, int x, int y);

    // A resampled copy: every new pixel is the area-weighted average of what it
    // covers, in premultiplied colour so transparent edges do not darken.
    Canvas scaled(int width, int height) const;

    // The smallest box holding every pixel that is not fully transparent.
    Box inkBounds() const;

private:
    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;
};

} // namespace art
