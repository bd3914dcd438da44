/*
 * Draws eight short looping animations from signed distance shapes and turns them into GIF bytes.
 * paintEnding() picks a scene; the scene hands animate() its size, its frame delays and a function
 * that draws one frame on an empty canvas. Figures are built back to front, mostly with inked(),
 * which lays a dark edge under each part, and paint() turns distances into smoothed pixels.
 * Movement comes from tables indexed by frame or from the phase within a play, chosen so that the
 * last frame leads into the first. endingGifBytes() then checks the finished frames and encodes
 * them.
 */
#include "endings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <utility>

#include "images/graphic.h"
#include "images/image_codecs.h"
#include "shapes.h"

namespace art {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// One dark edge for every shape: it keeps the pictures readable on any of the
// board colours a child can choose, light or dark.
const Colour kInk = Colour::hex(0x2B2140);
// Measured in pixels outwards from the shape, so an inked shape covers this much more on each side
// than its own size says.
constexpr float kEdge = 1.6f;

const Colour kWhite = Colour::hex(0xFFFFFF);
const Colour kRed = Colour::hex(0xFF4B4B);
const Colour kOrange = Colour::hex(0xFF9A1F);
const Colour kYellow = Colour::hex(0xFFE01F);
const Colour kGreen = Colour::hex(0x5BD94A);
const Colour kCyan = Colour::hex(0x2EC5F0);
const Colour kBlue = Colour::hex(0x4F7BFF);
const Colour kPurple = Colour::hex(0xB26BFF);
const Colour kPink = Colour::hex(0xFF5FB5);
const Colour kCheek = Colour::hex(0xFF8FB0);

// The confetti picks from this with an index modulo 8, so a change of length has to be made there
// too.
const std::array<Colour, 8> kBright = {kRed, kOrange, kYellow, kGreen, kCyan, kBlue, kPurple, kPink};

// ---- Drawing helpers

float radians(float degrees) {
    return degrees * kPi / 180.0f;
}

// Fills a shape, skipping blocks of the canvas the shape cannot reach: every
// shape here is drawn on every frame, and most cover a small part of it.
void paint(Canvas& canvas, const Sdf& shape, const Paint& colour) {
    constexpr int kBlock = 8;
    // A pixel centre lies at most half a block's diagonal from its block's centre.
    constexpr float kReach = kBlock;
    for (int top = 0; top < canvas.height(); top += kBlock) {
        for (int left = 0; left < canvas.width(); left += kBlock) {
            // The shape is asked once, at the block's centre. A pixel centre is at most 3.5 * 1.41
            // = 4.95 away and smoothing adds 0.5, so 8 leaves a margin. This holds only while a
            // shape does not report much more than the true distance; one that does would lose
            // whole blocks along its edge.
            if (shape(float(left) + kBlock / 2.0f, float(top) + kBlock / 2.0f) > kReach) {
                continue;
            }
            for (int y = top; y < std::min(top + kBlock, canvas.height()); ++y) {
                for (int x = left; x < std::min(left + kBlock, canvas.width()); ++x) {
                    const float cx = float(x) + 0.5f;
                    const float cy = float(y) + 0.5f;
                    // Smoothing spreads over one pixel across the edge: distance -0.5 gives full
                    // cover, 0 gives half and 0.5 gives none.
                    const float share = std::clamp(0.5f - shape(cx, cy), 0.0f, 1.0f);
                    if (share > 0.0f) {
                        canvas.blend(x, y, colour(cx, cy), share);
                    }
                }
            }
        }
    }
}

void paint(Canvas& canvas, const Sdf& shape, Colour colour) {
    paint(canvas, shape, [colour](float, float) { return colour; });
}

// The shape with the dark edge around it.
void inked(Canvas& canvas, const Sdf& shape, const Paint& colour, float edge = kEdge) {
    // The ink is a larger copy of the whole shape laid underneath, not a ring. A see-through
    // colour would therefore show ink through it, and a part inked later covers the edges of those
    // before it.
    paint(canvas, grown(shape, edge), kInk);
    paint(canvas, shape, colour);
}

void inked(Canvas& canvas, const Sdf& shape, Colour colour, float edge = kEdge) {
    inked(canvas, shape, [colour](float, float) { return colour; }, edge);
}

// A round-ended stroke from a to b.
Sdf capsule(Point a, Point b, float radius) {
    // Projects the point on the line from a to b, holds the result between the two ends and
    // measures from there. Despite its name, length is the squared length, which is what the
    // projection divides by. When a and b coincide, t is 0 and the stroke becomes a dot of the
    // given radius.
    return [=](float x, float y) {
        const float ex = b.x - a.x;
        const float ey = b.y - a.y;
        const float wx = x - a.x;
        const float wy = y - a.y;
        const float length = ex * ex + ey * ey;
        const float t = length > 0.0f ? std::clamp((wx * ex + wy * ey) / length, 0.0f, 1.0f) : 0.0f;
        return std::hypot(wx - ex * t, wy - ey * t) - radius;
    };
}

// Everything behind a line through a point, seen from the side the normal
// (nx, ny) points to.
Sdf halfPlane(Point through, float nx, float ny) {
    // Dividing by the normal's length turns the product into pixels, so callers may pass a normal
    // of any length but zero. The normal (0, 1) gives y - through.y, which is negative above the
    // point, as y grows downwards.
    const float length = std::hypot(nx, ny);
    return [=](float x, float y) { return ((x - through.x) * nx + (y - through.y) * ny) / length; };
}

// Where a shape drawn around the origin lands: moved to x, y, turned by angle
// (radians, clockwise on the screen) and stretched by sx, sy.
struct Place {
    // Applied in a fixed order: stretch, then turn, then move. The stretch thus follows the
    // shape's own axes, and a leaning figure is squashed along its own height.
    float x = 0;
    float y = 0;
    float angle = 0;
    float sx = 1;
    float sy = 1;

    // Gives the canvas position of a point of the figure. The figures use it for eyes and cheeks,
    // which should follow the body's movement but keep their own shape when it is squashed.
    Point apply(Point local) const {
        const float lx = local.x * sx;
        const float ly = local.y * sy;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        return {x + lx * c - ly * s, y + lx * s + ly * c};
    }
};

// Runs Place backwards: the canvas point is moved back, turned back and unstretched, and the shape
// is asked there. The local distance is then scaled by the smaller stretch, so it is not
// overstated: with 1.12 and 0.86, a local 10 becomes 8.6, the least it can be on the canvas.
// paint() relies on that when it skips blocks. Both stretches must be above zero.
Sdf placed(Sdf shape, const Place& at) {
    const float c = std::cos(at.angle);
    const float s = std::sin(at.angle);
    const float shrink = std::min(at.sx, at.sy);
    return [shape = std::move(shape), at, c, s, shrink](float x, float y) {
        const float dx = x - at.x;
        const float dy = y - at.y;
        return shape((dx * c + dy * s) / at.sx, (-dx * s + dy * c) / at.sy) * shrink;
    };
}

// A twinkle: a thin four-pointed star.
Sdf sparkle(float x, float y, float size) {
    return star(x, y, size, 4, 0.32f);
}

// Two shining eyes, pink cheeks and a smile, for a face size pixels across.
// Closed eyes are happy arcs.
void smiley(Canvas& canvas, float x, float y, float size, bool eyesClosed = false) {
    const float eyeGap = 0.2f * size;
    const float eyeY = y - 0.1f * size;
    // All measures are shares of size, so one face serves the small clouds and the large trophy
    // alike.
    for (const float side : {-1.0f, 1.0f}) {
        const float ex = x + side * eyeGap;
        paint(canvas, ellipse(x + side * 0.34f * size, y + 0.08f * size, 0.09f * size, 0.06f * size), kCheek);
        if (eyesClosed) {
            // A ring cut to the half above its centre, which leaves an arch. The mouth below uses
            // the opposite cut and keeps the lower half.
            paint(canvas,
                  intersect(outline(circle(ex, eyeY + 0.04f * size, 0.08f * size), 0.05f * size),
                            [eyeY, size](float, float py) { return py - (eyeY + 0.04f * size); }),
                  kInk);
            continue;
        }
        paint(canvas, ellipse(ex, eyeY, 0.085f * size, 0.115f * size), kInk);
        paint(canvas, circle(ex - 0.03f * size, eyeY - 0.045f * size, 0.035f * size), kWhite);
    }
    const float mouthY = y + 0.04f * size;
    paint(canvas,
          intersect(outline(circle(x, mouthY, 0.2f * size), 0.065f * size),
                    [mouthY](float, float py) { return mouthY - py; }),
          kInk);
}

// The time each frame starts within one play, as a share of the play.
std::vector<float> frameStarts(const std::vector<int>& delays) {
    // A play with delays 20, 10, 10 and so on up to 250 ms gives starts 0, 0.08, 0.12 and so on.
    // The last start stays below 1 while the last delay is above zero, so the first picture is not
    // shown twice. The delays must not add up to zero, since the sum divides.
    int total = 0;
    for (const int delay : delays) {
        total += delay;
    }
    std::vector<float> starts;
    int elapsed = 0;
    for (const int delay : delays) {
        starts.push_back(float(elapsed) / float(total));
        elapsed += delay;
    }
    return starts;
}

// Draws every frame; phase is where the frame starts within one play (0 to 1),
// so movement that repeats every play joins up seamlessly.
Animation animate(int width, int height, int loopCount, const std::vector<int>& delays,
                  const std::function<void(Canvas&, int frame, float phase)>& draw) {
    // Every frame starts from a fresh, fully transparent canvas, so a scene has to draw everything
    // it shows each time; nothing carries over from the frame before. The number of delays is also
    // the number of frames, and tables indexed by frame must be at least that long.
    Animation result{width, height, loopCount, {}};
    const std::vector<float> starts = frameStarts(delays);
    for (std::size_t i = 0; i < delays.size(); ++i) {
        Canvas picture(width, height);
        draw(picture, static_cast<int>(i), starts[i]);
        result.frames.push_back({std::move(picture), delays[i]});
    }
    return result;
}

// ---- 1: a frog hopping on a lily pad

struct Hop {
    // The lift is in pixels above the pad; sx and sy stretch the body about its feet, one growing
    // as the other shrinks so that the frog seems to keep its bulk.
    float lift;
    float sx;
    float sy;
    bool legsOut;
    bool armsUp;
};

// The origin of all parts is the point between the feet, with y negative upwards. Squashing
// therefore pulls the body down to the pad and does not lift the feet from it.
void frog(Canvas& canvas, const Hop& hop, Point feet) {
    const Place at{feet.x, feet.y - hop.lift, 0.0f, hop.sx, hop.sy};
    const auto part = [&](const Sdf& local) { return placed(local, at); };
    const Colour skin = Colour::hex(0x4FCB3A);
    const Colour belly = Colour::hex(0xB8F07A);

    // Limbs come before the body, which hides where they join it.
    for (const float side : {-1.0f, 1.0f}) {
        if (hop.legsOut) {
            inked(canvas, part(capsule({side * 11, -7}, {side * 19, 5}, 4.2f)), skin);
            inked(canvas, part(ellipse(side * 22, 7.5f, 6.5f, 2.8f)), skin);
        } else {
            inked(canvas, part(ellipse(side * 16, -5, 8.5f, 5.5f)), skin);
            inked(canvas, part(ellipse(side * 21, -1.5f, 6.5f, 2.6f)), skin);
        }
        if (hop.armsUp) {
            inked(canvas, part(capsule({side * 14, -17}, {side * 25, -27}, 3.0f)), skin);
            inked(canvas, part(circle(side * 26, -28, 3.6f)), skin);
        }
    }
    // Body and both eye bumps are united before inking, so that no dark line runs between them.
    const Sdf body = unite(ellipse(0, -14, 20, 13), unite(circle(-10, -26, 7.5f), circle(10, -26, 7.5f)));
    inked(canvas, part(body), skin);
    paint(canvas, part(ellipse(0, -8.5f, 12, 5.5f)), belly);
    for (const float side : {-1.0f, 1.0f}) {
        paint(canvas, part(circle(side * 10, -26.5f, 5.2f)), kWhite);
        // The pupil's place goes through the pose but its circle does not, so it stays round while
        // the white around it is stretched.
        const Point pupil = at.apply({side * 10 + 0.6f, -26});
        paint(canvas, circle(pupil.x, pupil.y, 2.8f), kInk);
        paint(canvas, circle(pupil.x - 1.0f, pupil.y - 1.1f, 1.0f), kWhite);
        const Point cheek = at.apply({side * 14, -13});
        paint(canvas, ellipse(cheek.x, cheek.y, 3.0f, 1.8f), kCheek);
    }
    // The smile is the part of a ring around (0, -19) that lies below y = -15.
    paint(canvas, part(intersect(outline(circle(0, -19, 9), 2.2f), [](float, float y) { return -15.0f - y; })), kInk);
}

Animation jumpingFrog() {
    // One row per frame. The frog crouches wide in frames 0 and 7, which follow each other in the
    // loop, and is highest, at 22 pixels, in frame 4.
    const std::array<Hop, 8> hops = {{
        {0, 1.12f, 0.86f, false, false},
        {7, 0.92f, 1.1f, true, false},
        {16, 0.96f, 1.05f, true, true},
        {21, 1.0f, 1.0f, true, true},
        {22, 1.0f, 1.0f, true, true},
        {17, 0.98f, 1.03f, true, true},
        {8, 0.94f, 1.08f, true, false},
        {0, 1.16f, 0.84f, false, false},
    }};
    return animate(100, 70, 0, std::vector<int>(8, 100), [&](Canvas& canvas, int frame, float) {
        const Colour pad = Colour::hex(0x2E9E5B);
        // The wedge cut out of the ellipse gives the pad its notch, and inking the result puts the
        // edge along the notch too.
        inked(canvas, subtract(ellipse(50, 62, 35, 6.5f), polygon({{58, 63}, {70, 70}, {80, 70}})), pad);
        paint(canvas, ellipse(40, 61, 14, 2.2f), Colour::hex(0x47B873));
        // Splashes where the frog lands.
        if (frame == 0 || frame == 7) {
            // Frame 0 comes right after frame 7 in the loop, so its drops being 4 pixels higher
            // makes them fly up from the landing.
            const float rise = frame == 7 ? 0.0f : 4.0f;
            for (const float side : {-1.0f, 1.0f}) {
                inked(canvas, circle(50 + side * 38, 55 - rise, 2.6f), kCyan, 1.2f);
                inked(canvas, circle(50 + side * 44, 50 - rise, 2.0f), kCyan, 1.2f);
            }
        }
        frog(canvas, hops[static_cast<std::size_t>(frame)], {50, 63});
    });
}

// ---- 2: balloons rising

void balloon(Canvas& canvas, float x, float y, Colour colour, float sway) {
    // The string waves a little; it hangs from the knot.
    for (int step = 0; step < 7; ++step) {
        // Seven pieces of 4.2 pixels make a string of about 29. Each piece ends at the x where the
        // next begins, because both use the sine of the same step, so the line has no breaks.
        const float y0 = y + 19 + float(step) * 4.2f;
        const float x0 = x + 2.2f * std::sin(float(step) * 1.1f + sway);
        const float x1 = x + 2.2f * std::sin(float(step + 1) * 1.1f + sway);
        paint(canvas, capsule({x0, y0}, {x1, y0 + 4.2f}, 0.75f), kInk);
    }
    // The knot goes under the balloon: its tip at y + 14 is hidden by the ellipse, which reaches y
    // + 16.5.
    inked(canvas, polygon({{x, y + 14}, {x + 4, y + 21}, {x - 4, y + 21}}), darker(colour, 0.15f), 1.2f);
    inked(canvas, ellipse(x, y, 13, 16.5f), colour);
    paint(canvas, ellipse(x - 5.5f, y - 7, 2.6f, 4.6f), withAlpha(kWhite, 0.85f));
    smiley(canvas, x, y + 1.5f, 17);
}

Animation risingBalloons() {
    constexpr float kWidth = 130;
    constexpr float kHeight = 169;
    // Each column holds a balloon every half height and rises that far per
    // play, so the last frame leads into the first.
    constexpr float kSpacing = kHeight / 2;
    struct Column {
        float x;
        float offset; // share of the spacing
        Colour colour;
    };
    const std::array<Column, 4> columns = {{
        {24, 0.0f, kRed},
        {52, 0.5f, kYellow},
        {80, 0.2f, kBlue},
        {107, 0.72f, kGreen},
    }};
    return animate(int(kWidth), int(kHeight), 0, std::vector<int>(12, 150), [&](Canvas& canvas, int, float phase) {
        for (const Column& column : columns) {
            // One whole turn per play, so the swaying also joins up at the loop; the offset keeps
            // the columns from swaying together.
            const float sway = 2 * kPi * (phase + column.offset);
            for (int k = -1; k <= 3; ++k) {
                // As phase nears 1, balloon k arrives where k - 1 stood at the start. With offset
                // 0 and phase 0, k = 0, 1 and 2 stand at 20, 104.5 and 189. The count starts at -1
                // because a column with offset 0.72 still has that balloon in view late in the
                // play.
                const float y = (float(k) + column.offset - phase) * kSpacing + 20;
                // The upper limit leaves room for the string, which hangs some 48 pixels below the
                // balloon's centre, so a balloon is dropped only once its string has left too.
                if (y < -60 || y > kHeight + 20) {
                    continue;
                }
                balloon(canvas, column.x + 2.5f * std::sin(sway), y, column.colour, sway);
            }
        }
    });
}

// ---- 3: a rainbow painted from cloud to cloud

void cloud(Canvas& canvas, float x, float y) {
    // The overlapping circles and the flat base are one shape, so the ink follows only the outer
    // outline.
    const Sdf puff = unite(unite(circle(x - 9, y + 1, 7.5f), circle(x + 1, y - 4, 9.5f)),
                           unite(circle(x + 10, y + 1, 7), roundedRect(x - 16, y, 32, 8.5f, 4.2f)));
    inked(canvas, puff, kWhite);
    smiley(canvas, x, y + 2, 13);
}

Animation paintedRainbow() {
    constexpr Point kCentre{60, 63};
    const std::array<Colour, 7> bands = {kRed,  kOrange, kYellow, kGreen, kCyan, kBlue, kPurple};
    constexpr float kOuter = 53;
    constexpr float kBand = 4.6f;
    const std::array<std::array<std::array<float, 3>, 3>, 4> twinkles = {{
        {{{60, 50, 5}, {8, 12, 4}, {112, 40, 3}}},
        {{{50, 40, 4}, {112, 12, 4.5f}, {71, 55, 3}}},
        {{{67, 44, 5.5f}, {14, 20, 3}, {104, 30, 3}}},
        {{{54, 54, 4}, {106, 22, 5}, {10, 40, 3}}},
    }};
    // Seven frames paint the rainbow, four let it twinkle.
    constexpr int kPaintingFrames = 7;
    return animate(120, 70, 0, std::vector<int>(11, 100), [&](Canvas& canvas, int frame, float) {
        // The rainbow grows clockwise from the left cloud: its front turns
        // from pointing left (half a turn) to pointing right (none).
        const float share = std::min(1.0f, float(frame + 1) / kPaintingFrames);
        // Frame 0 has painted 1/7, so the front stands at 6/7 of half a turn, about 154 degrees;
        // after frame 3 it is at 77 degrees, just past the top.
        const float front = kPi * (1.0f - share);
        const Sdf upperHalf = [](float, float y) { return y - kCentre.y; };
        const Sdf painted = share >= 1.0f
                                ? upperHalf
                                : intersect(upperHalf, halfPlane(kCentre, std::sin(front), std::cos(front)));
        // Seven bands of 4.6 take 32.2 pixels, leaving an inner radius of 20.8. The normal (sin,
        // cos) of the front keeps the part of this ring to the left of it.
        const Sdf arc = intersect(subtract(circle(kCentre.x, kCentre.y, kOuter),
                                           circle(kCentre.x, kCentre.y, kOuter - kBand * bands.size())),
                                  painted);
        paint(canvas, grown(arc, kEdge), kInk);
        paint(canvas, arc, [&](float x, float y) {
            // Bands are counted inwards from the outer rim: a point 40 pixels from the centre is
            // 13 deep, and 13 / 4.6 = 2.8 picks band 2, yellow. The clamp matters for smoothed
            // pixels just outside the ring, whose index would otherwise fall outside the array.
            const float reach = kOuter - std::hypot(x - kCentre.x, y - kCentre.y);
            const auto band = static_cast<std::size_t>(std::clamp(reach / kBand, 0.0f, float(bands.size() - 1)));
            return bands[band];
        });
        cloud(canvas, 20, 59);
        cloud(canvas, 100, 59);
        if (frame < kPaintingFrames) {
            // A sparkle leads the painting.
            const float middle = kOuter - kBand * bands.size() / 2;
            // The sparkle rides in the middle of the ring, 36.9 pixels from the centre. The sine
            // is subtracted because the angle is measured upwards while y grows downwards.
            inked(canvas,
                  sparkle(kCentre.x + middle * std::cos(front), kCentre.y - middle * std::sin(front), 7), kWhite,
                  1.2f);
            return;
        }
        // Frames 7 to 10 use rows 0 to 3, so the table needs one row for each frame after the
        // painting.
        for (const auto& [x, y, size] : twinkles[static_cast<std::size_t>(frame - kPaintingFrames)]) {
            inked(canvas, sparkle(x, y, size + 1), frame % 2 == 0 ? kWhite : kYellow, 1.2f);
        }
    });
}

// ---- 4: a star that grows, bursts into six little stars, and grows again

Animation burstingStar() {
    constexpr Point kCentre{50, 39};
    std::vector<int> delays(10, 150);
    // The full star in frame 4 and the spread little ones in frame 9 are held for a second each;
    // with eight frames of 150 ms the play lasts 3.2 seconds.
    delays[4] = 1000;
    delays[9] = 1000;
    const std::array<Colour, 6> littleColours = {kRed, kOrange, kGreen, kCyan, kBlue, kPink};
    return animate(100, 78, 0, delays, [&](Canvas& canvas, int frame, float) {
        if (frame <= 4) {
            const std::array<float, 5> sizes = {9, 17, 25, 31, 35};
            const std::array<float, 5> turns = {-0.35f, -0.15f, 0.08f, 0.02f, 0.0f};
            const float size = sizes[static_cast<std::size_t>(frame)];
            inked(canvas, placed(star(0, 0, size, 5, 0.5f), {kCentre.x, kCentre.y + 2, turns[static_cast<std::size_t>(frame)]}),
                  kYellow);
            // The face waits until the star has a size of 25; in the first two frames it would be
            // a smudge.
            if (frame >= 2) {
                smiley(canvas, kCentre.x, kCentre.y + 4, size * 0.75f);
            }
            if (frame == 4) {
                inked(canvas, sparkle(14, 14, 6), kWhite, 1.2f);
                inked(canvas, sparkle(88, 62, 5), kWhite, 1.2f);
            }
            return;
        }
        // Frames 5 to 9 become steps 0 to 4, the range of the reach table.
        const int step = frame - 5;
        const std::array<float, 5> reach = {12, 21, 28, 32, 34};
        // The flash shrinks from 34 to 20 and is gone at step 2. It is drawn before the little
        // stars so that they come out on top of it.
        if (step <= 1) {
            const float flash = step == 0 ? 34 : 20;
            inked(canvas, star(kCentre.x, kCentre.y, flash, 12, 0.55f), kWhite);
            paint(canvas, star(kCentre.x, kCentre.y, flash * 0.7f, 12, 0.55f), kYellow);
        }
        for (std::size_t k = 0; k < littleColours.size(); ++k) {
            const float direction = radians(30.0f + 60.0f * float(k));
            const float d = reach[static_cast<std::size_t>(step)];
            // The circle of stars is widened and flattened to suit the canvas. At the last reach
            // of 34 the lowest star is centred at 39 + 27.2 = 66.2, and with its size of 9 and the
            // edge it still fits in the height of 78.
            const float x = kCentre.x + d * 1.18f * std::cos(direction);
            const float y = kCentre.y + d * 0.8f * std::sin(direction);
            inked(canvas, placed(star(0, 0, 9, 5, 0.5f), {x, y, float(k) * 0.3f + d * 0.03f}), littleColours[k]);
            paint(canvas, circle(x - 2, y - 2, 1.4f), kWhite);
        }
    });
}

// ---- 5: a round creature dancing

struct Pose {
    // Lifts are in pixels, and left and right mean the sides of the picture. Squash stretches the
    // height only, with 1 as the resting shape.
    float lift;
    float tilt; // radians, positive leans right
    float squash;
    float leftArm; // angle from hanging straight down, in degrees
    float rightArm;
    float leftFoot; // how far each foot is off the ground
    float rightFoot;
    bool eyesClosed;
};

void creature(Canvas& canvas, const Pose& pose, Point ground) {
    const Place at{ground.x, ground.y - pose.lift, pose.tilt, 1.0f, pose.squash};
    const auto part = [&](const Sdf& local) { return placed(local, at); };
    const Colour fur = kPurple;
    const Colour belly = Colour::hex(0xDDB8FF);
    const Colour feet = Colour::hex(0x8A3FE0);

    for (const float side : {-1.0f, 1.0f}) {
        // The foot is raised within the figure's own space, so it comes on top of the lift of the
        // whole body and leans with it.
        const float footLift = side < 0 ? pose.leftFoot : pose.rightFoot;
        inked(canvas, part(ellipse(side * 10, -4 - footLift, 8, 4.5f)), feet);
        inked(canvas, part(capsule({side * 10, -54}, {side * 15, -63}, 2.2f)), fur);
        inked(canvas, part(circle(side * 15, -64, 3.8f)), kYellow);
    }
    inked(canvas, part(circle(0, -31, 23)), fur);
    paint(canvas, part(ellipse(0, -22, 13, 10)), belly);
    for (const float side : {-1.0f, 1.0f}) {
        const float angle = radians(side < 0 ? pose.leftArm : pose.rightArm);
        const Point shoulder{side * 19, -28};
        // At 0 degrees the arm hangs down, at 90 it points straight out, and at 150 the hand is
        // 7.5 pixels out and 13 above the shoulder. The factor side mirrors the arm, so equal
        // angles give a symmetrical pose.
        const Point hand{shoulder.x + side * 15 * std::sin(angle), shoulder.y + 15 * std::cos(angle)};
        inked(canvas, part(capsule(shoulder, hand, 3.4f)), fur);
        inked(canvas, part(circle(hand.x, hand.y, 4.6f)), fur);
    }
    for (const float side : {-1.0f, 1.0f}) {
        // Eyes, cheeks and mouth are placed through the pose but drawn upright, so they do not
        // tilt or flatten with the body.
        const Point eye = at.apply({side * 8, -40});
        if (pose.eyesClosed) {
            paint(canvas,
                  intersect(outline(circle(eye.x, eye.y + 1, 4.5f), 2.2f), [&eye](float, float y) { return y - (eye.y + 1); }),
                  kInk);
        } else {
            inked(canvas, ellipse(eye.x, eye.y, 6.2f, 7.2f), kWhite, 1.2f);
            paint(canvas, circle(eye.x + side * 0.8f, eye.y + 1.2f, 3.4f), kInk);
            paint(canvas, circle(eye.x - 0.6f, eye.y - 0.4f, 1.2f), kWhite);
        }
        const Point cheek = at.apply({side * 15, -28});
        paint(canvas, ellipse(cheek.x, cheek.y, 3.2f, 2), kCheek);
    }
    const Point mouth = at.apply({0, -29});
    // The lower half of a disc makes the open mouth. The function holds a reference to mouth, so
    // it must not be used after this call ends. The tongue is intersected with the same shape to
    // stay within it.
    const Sdf open = intersect(circle(mouth.x, mouth.y, 7.5f), [&mouth](float, float y) { return mouth.y - y; });
    paint(canvas, open, kInk);
    paint(canvas, intersect(open, circle(mouth.x, mouth.y + 7, 4.2f)), kCheek);
}

// The point x, y is the middle of the note's head; the stem rises 11 pixels from its right side
// and the flag falls from the stem's top.
Sdf note(float x, float y) {
    return unite(unite(ellipse(x, y, 3.6f, 2.8f), capsule({x + 2.9f, y}, {x + 2.9f, y - 11}, 0.9f)),
                 capsule({x + 2.9f, y - 11}, {x + 7, y - 7}, 1.1f));
}

Animation dancingCreature() {
    // Each pose is held for 600 ms. Poses 1 and 3 mirror each other: the body leans one way, the
    // arm on that side goes up and the opposite foot leaves the ground.
    const std::array<Pose, 6> poses = {{
        {0, 0.0f, 1.0f, 150, 150, 0, 0, false},
        {0, -0.17f, 1.0f, 160, 35, 0, 5, false},
        {0, 0.0f, 0.9f, 80, 80, 0, 0, false},
        {0, 0.17f, 1.0f, 35, 160, 5, 0, false},
        {7, 0.0f, 1.0f, 140, 140, 0, 0, false},
        {0, 0.0f, 0.92f, 50, 50, 0, 0, true},
    }};
    struct Note {
        float x;
        float y;
        Colour colour;
    };
    const std::array<std::array<Note, 2>, 6> notes = {{
        {{{9, 18, kRed}, {66, 26, kBlue}}},
        {{{7, 30, kGreen}, {68, 14, kPink}}},
        {{{11, 14, kBlue}, {67, 30, kYellow}}},
        {{{8, 24, kPink}, {65, 18, kGreen}}},
        {{{10, 12, kYellow}, {68, 24, kRed}}},
        {{{6, 28, kCyan}, {66, 12, kOrange}}},
    }};
    return animate(81, 97, 0, std::vector<int>(6, 600), [&](Canvas& canvas, int frame, float) {
        const auto at = static_cast<std::size_t>(frame);
        // The notes jump to new places each frame and are drawn first, so a raised hand passes in
        // front of them.
        for (const Note& n : notes[at]) {
            inked(canvas, note(n.x, n.y), n.colour, 1.3f);
        }
        creature(canvas, poses[at], {40.5f, 93});
    });
}

// ---- 6: fireworks

struct Rocket {
    // The phase is a head start in whole frames, which keeps the three rockets at different stages
    // of the same life.
    Point burst;
    int phase;
    Colour outer;
    Colour inner;
};

// One life has eight stages: 0 and 1 climb, 2 flashes, 3 to 7 burst and fade. A life above 7 would
// reach past the tables below, so the caller has to wrap it.
void firework(Canvas& canvas, const Rocket& rocket, int life) {
    const float x = rocket.burst.x;
    const float y = rocket.burst.y;
    if (life <= 1) {
        // The head is 40 and then 20 pixels below the point of the burst, and its tail trails
        // further down, from 4 to 18 pixels behind it.
        const float head = life == 0 ? 40 : 20;
        paint(canvas, grown(capsule({x, y + head + 4}, {x, y + head + 18}, 2.0f), 1.2f), kInk);
        paint(canvas, capsule({x, y + head + 4}, {x, y + head + 18}, 2.0f), kOrange);
        inked(canvas, circle(x, y + head, 3.4f), kYellow, 1.3f);
        return;
    }
    if (life == 2) {
        inked(canvas, star(x, y, 13, 8, 0.45f), kWhite);
        paint(canvas, star(x, y, 7, 8, 0.45f), kYellow);
        return;
    }
    // The burst opens in rays, then its sparks drift down and twinkle out.
    constexpr int kRays = 12;
    const auto step = static_cast<std::size_t>(life - 3);
    const std::array<float, 5> reach = {20, 30, 34, 36, 37};
    const std::array<float, 5> droop = {0, 0, 2, 6, 10};
    for (int k = 0; k < kRays; ++k) {
        const float direction = 2 * kPi * float(k) / kRays;
        // The droop is added to y alone, so the ring of sparks sinks as a whole while it hardly
        // widens: between the last two steps it grows by 1 pixel and falls by 4.
        const Point tip{x + reach[step] * std::cos(direction), y + reach[step] * std::sin(direction) + droop[step]};
        const Colour colour = k % 2 == 0 ? rocket.outer : rocket.inner;
        if (step <= 2) {
            // The inner end moves outwards after the first step, from 30 to 55 percent of the
            // reach, so the rays come away from the centre. It gets half the droop, which bends
            // the burst downwards a little.
            const float from = reach[step] * (step == 0 ? 0.3f : 0.55f);
            inked(canvas,
                  capsule({x + from * std::cos(direction), y + from * std::sin(direction) + droop[step] / 2}, tip,
                          step == 2 ? 1.6f : 2.3f),
                  colour, 1.2f);
            inked(canvas, circle(tip.x, tip.y, step == 2 ? 3.4f : 3.8f), colour, 1.2f);
            continue;
        }
        // At step 3 all twelve sparks twinkle in their colours; at step 4 only the six even ones
        // are left, smaller and white.
        if (step == 3 || k % 2 == 0) {
            inked(canvas, sparkle(tip.x, tip.y, step == 3 ? 6.5f : 5.0f), step == 3 ? colour : kWhite, 1.2f);
        }
    }
    if (step == 0) {
        inked(canvas, star(x, y, 7, 8, 0.45f), kWhite, 1.2f);
    }
}

Animation fireworks() {
    const std::array<Rocket, 3> rockets = {{
        {{50, 46}, 0, kRed, kYellow},
        {{150, 46}, 3, kCyan, kBlue},
        {{100, 63}, 5, kPink, kGreen},
    }};
    return animate(200, 120, 0, std::vector<int>(8, 100), [&](Canvas& canvas, int frame, float) {
        for (const Rocket& rocket : rockets) {
            // The remainder closes the loop: the rocket with phase 5 starts at life 5, reaches 7
            // in frame 2 and takes off again in frame 3.
            firework(canvas, rocket, (frame + rocket.phase) % 8);
        }
    });
}

// ---- 7: a happy trophy in a turning burst of light

void trophy(Canvas& canvas, float lift) {
    const float cx = 71.5f;
    // Each height goes through this, so the whole trophy rises by lift pixels together. A part
    // given a bare number would stay behind.
    const auto y = [lift](float v) { return v - lift; };
    const Colour gold = Colour::hex(0xFFC928);
    const Colour deepGold = Colour::hex(0xE8A200);
    const Colour wood = Colour::hex(0x9A5A2C);
    // The gradient runs across the canvas from light gold at x = 40 to deep gold at 104 and is
    // held at the ends. As it depends on x alone, cup, stem and foot share the same light.
    const Paint shine = [&](float x, float) { return mix(lighter(gold, 0.25f), deepGold, std::clamp((x - 40) / 64, 0.0f, 1.0f)); };

    for (const float side : {-1.0f, 1.0f}) {
        // The handles are whole rings drawn first; the cup covers their inner halves.
        inked(canvas, outline(circle(cx + side * 31, y(50), 10.5f), 5.0f), gold);
    }
    inked(canvas, roundedRect(cx - 26, y(106), 52, 12, 3), wood);
    inked(canvas, roundedRect(cx - 19, y(96), 38, 11, 3), wood);
    paint(canvas, star(cx, y(112), 4.5f, 5, 0.5f), kYellow);
    inked(canvas, polygon({{cx - 5, y(76)}, {cx + 5, y(76)}, {cx + 9, y(97)}, {cx - 9, y(97)}}), shine);
    inked(canvas, ellipse(cx, y(87), 9, 4), shine);
    // The straight part ends at 50 and the half disc starts at 48, so the two overlap and no seam
    // shows between them.
    const Sdf bowl = unite(roundedRect(cx - 30, y(30), 60, 20, 2),
                           intersect(circle(cx, y(48), 30), [&](float, float py) { return y(48) - py; }));
    inked(canvas, bowl, shine);
    inked(canvas, roundedRect(cx - 34, y(25), 68, 8, 4), lighter(gold, 0.2f));
    paint(canvas, roundedRect(cx - 24, y(35), 5, 26, 2.5f), withAlpha(kWhite, 0.8f));
    smiley(canvas, cx + 2, y(52), 34);
}

Animation trophyShine() {
    constexpr Point kCentre{71.5f, 66};
    constexpr int kRays = 12;
    constexpr float kRayReach = 64;
    const std::array<float, 3> lifts = {0, 3, 1};
    const std::array<std::array<std::array<float, 3>, 3>, 3> twinkles = {{
        {{{22, 24, 7}, {121, 112, 6}, {119, 26, 4}}},
        {{{123, 30, 7}, {19, 108, 6}, {30, 42, 4}}},
        {{{22, 70, 6}, {122, 74, 7}, {104, 128, 4}}},
    }};
    return animate(143, 143, 0, std::vector<int>(3, 250), [&](Canvas& canvas, int frame, float) {
        // A third of the space between two rays per frame: the burst turns smoothly.
        const float turn = radians(30.0f / 3.0f * float(frame));
        // An empty shape to start from: its distance is so large everywhere that the union with
        // the first ray is just that ray.
        Sdf rays = [](float, float) { return 1e9f; };
        for (int k = 0; k < kRays; ++k) {
            const float middle = turn + 2 * kPi * float(k) / kRays;
            const float half = radians(6.5f);
            // The rays are united before inking so that their edges do not cross near the centre,
            // where they run into each other.
            rays = unite(std::move(rays),
                         polygon({kCentre,
                                  {kCentre.x + kRayReach * std::cos(middle - half), kCentre.y + kRayReach * std::sin(middle - half)},
                                  {kCentre.x + kRayReach * std::cos(middle + half), kCentre.y + kRayReach * std::sin(middle + half)}}));
        }
        inked(canvas, rays, [&](float x, float py) {
            return mix(Colour::hex(0xFFFBD6), Colour::hex(0xFFE45C), std::hypot(x - kCentre.x, py - kCentre.y) / kRayReach);
        }, 1.2f);
        trophy(canvas, lifts[static_cast<std::size_t>(frame)]);
        for (const auto& [x, py, size] : twinkles[static_cast<std::size_t>(frame)]) {
            inked(canvas, sparkle(x, py, size + 1.5f), kWhite, 1.2f);
        }
    });
}

// ---- 8: a rainbow pinwheel spinning in a shower of confetti

void confetti(Canvas& canvas, float phase) {
    constexpr int kColumns = 11;
    // Every column drops a piece every spacing pixels and falls that far per
    // play, turning half a turn (a piece looks the same after it); columns
    // with wider spacing fall faster.
    const std::array<float, 4> spacings = {54, 63, 76, 94};
    for (int c = 0; c < kColumns; ++c) {
        // As 7 and 11 have no common factor, the eleven columns get eleven different seeds, from 0
        // to 10/11, in a scattered order.
        const float seed = float((c * 7) % kColumns) / kColumns;
        const float spacing = spacings[static_cast<std::size_t>((c * 3) % 4)];
        const float x = 12 + float(c) * 23.0f + 6 * std::sin(float(c) * 2.3f);
        const Colour colour = kBright[static_cast<std::size_t>((c * 3) % 8)];
        for (int k = -1; k <= 4; ++k) {
            // At the end of a play piece k is where k + 1 was at its start. Seed and phase add up
            // to less than 2, so a piece with k = -2 would still be above the canvas and counting
            // can begin at -1.
            const float y = (float(k) + seed + phase) * spacing - 10;
            if (y < -12 || y > 201) {
                continue;
            }
            const float sway = 4 * std::sin(2 * kPi * (phase + seed));
            // The width follows the cosine to look like a piece of paper turning over. Its
            // absolute value repeats every half turn, so it closes with the play, and the floor of
            // 0.35 keeps the piece from thinning to nothing.
            const float flutter = std::max(std::abs(std::cos(kPi * (phase + seed))), 0.35f);
            switch (c % 3) {
            case 0:
                inked(canvas, placed(roundedRect(-6.5f, -4, 13, 8, 1.5f), {x + sway, y, kPi * (phase + seed), flutter, 1}),
                      colour, 1.2f);
                break;
            case 1:
                inked(canvas, ellipse(x + sway, y, 5.0f * flutter, 5.0f), colour, 1.2f);
                break;
            default:
                // A star with five points looks the same after a fifth of a turn, so that is all
                // it turns per play; the rectangle above needs a half turn.
                inked(canvas, placed(star(0, 0, 7.5f, 5, 0.5f), {x + sway, y, 2 * kPi / 5 * (phase + seed)}), colour, 1.2f);
                break;
            }
        }
    }
}

Animation pinwheelParty() {
    constexpr Point kHub{128, 76};
    constexpr float kReach = 66;
    const std::array<Colour, 5> rings = {kRed, kOrange, kYellow, kGreen, kCyan};
    // GIF stores delays in hundredths of a second, so 10 ms is the shortest step above zero. The
    // longer first frame brings the play to 20 + 23 * 10 = 250 ms.
    std::vector<int> delays(24, 10);
    delays[0] = 20;
    return animate(256, 189, 1000, delays, [&](Canvas& canvas, int, float phase) {
        confetti(canvas, phase);
        // The stick is drawn over the confetti but before the blades, so the wheel turns in front
        // of it.
        inked(canvas, roundedRect(kHub.x - 4, kHub.y, 8, 120, 3), Colour::hex(0xF2C184));
        // Four equal blades, a quarter turn per play: the wheel turns once a second.
        const float spin = kPi / 2 * phase;
        for (int blade = 0; blade < 4; ++blade) {
            // Each blade is the half of a quarter of a square from its corner
            // to the middle of its edge, as a paper pinwheel is cut.
            const float a = spin + kPi / 2 * float(blade) - kPi / 4;
            const Point corner{kHub.x + kReach * std::cos(a), kHub.y + kReach * std::sin(a)};
            // For a square whose corners are 66 from the hub, the middle of a side is 66 * cos 45
            // = 46.7 away. The first blade starts with its corner at -45 degrees and its middle at
            // 0.
            const float edge = kReach * std::cos(kPi / 4);
            const Point middle{kHub.x + edge * std::cos(a + kPi / 4), kHub.y + edge * std::sin(a + kPi / 4)};
            inked(canvas, polygon({kHub, corner, middle}), [&](float x, float y) {
                const float d = std::hypot(x - kHub.x, y - kHub.y) / kReach;
                // The distance from the hub picks one of five rings: 30 pixels out gives 30 / 66 *
                // 5 = 2.27, the yellow one. The clamp catches the corner itself, where the result
                // would be 5.
                return rings[static_cast<std::size_t>(std::clamp(d * rings.size(), 0.0f, float(rings.size() - 1)))];
            });
            // A pale veil over three quarters of the blade, measured from the corner along its
            // outer side, leaves a darker strip that reads as a fold.
            paint(canvas, polygon({kHub, corner, {(corner.x + middle.x * 3) / 4, (corner.y + middle.y * 3) / 4}}),
                  withAlpha(kWhite, 0.25f));
        }
        inked(canvas, circle(kHub.x, kHub.y, 12), kWhite);
        smiley(canvas, kHub.x, kHub.y + 1, 20);
    });
}

} // namespace

// Numbers run from 1 to 8 and anything else throws. A ninth ending needs a case here as well as a
// new kEndingCount, which this function only quotes in its message.
Animation paintEnding(int number) {
    switch (number) {
    case 1:
        return jumpingFrog();
    case 2:
        return risingBalloons();
    case 3:
        return paintedRainbow();
    case 4:
        return burstingStar();
    case 5:
        return dancingCreature();
    case 6:
        return fireworks();
    case 7:
        return trophyShine();
    case 8:
        return pinwheelParty();
    default:
        throw std::runtime_error("There is no ending " + std::to_string(number) + "; there are " +
                                 std::to_string(kEndingCount));
    }
}

std::vector<std::uint8_t> endingGifBytes(const Animation& animation, const std::string& name) {
    // The source and the name are labels; the size, loop count and delays are taken over from the
    // animation unchanged.
    tg::Graphic graphic;
    graphic.source = "the ending " + name;
    graphic.name = name;
    graphic.width = animation.width;
    graphic.height = animation.height;
    graphic.loopCount = animation.loopCount;
    for (std::size_t i = 0; i < animation.frames.size(); ++i) {
        const Canvas& picture = animation.frames[i].picture;
        // The encoder gives a frame a transparent colour only when it has a see-through pixel.
        const bool seeThrough = std::any_of(picture.pixels().begin(), picture.pixels().end(),
                                            [](std::uint32_t pixel) { return (pixel >> 24) < 128; });
        // A pixel counts as see-through when its alpha is below 128, so 127 is enough and 128 is
        // not. A frame without one stops the whole ending, and the message counts frames from 1.
        if (!seeThrough) {
            throw std::runtime_error("Frame " + std::to_string(i + 1) + " of the ending " + name +
                                     " has no transparent pixel");
        }
        graphic.frames.push_back({picture.pixels(), animation.frames[i].delayMs});
    }
    return tg::encodeGif(graphic);
}

} // namespace art
