#pragma once
// The eight ending animations that reward a finished board: big simple shapes
// in bright colours with a dark edge, moving on a transparent background so
// the board shows around them.
#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"

namespace art {

constexpr int kEndingCount = 8;

struct AnimationFrame {
    Canvas picture;
    int delayMs;
};

struct Animation {
    int width;
    int height;
    int loopCount; // 0 = endless
    std::vector<AnimationFrame> frames;
};

// Ending 1 .. kEndingCount, with the size, frames, frame times and loop count
// its window expects.
Animation paintEnding(int number);

// The animation as a GIF whose every frame has a transparent colour and is
// cleared before the next, so nothing leaves a trail.
std::vector<std::uint8_t> endingGifBytes(const Animation& animation, const std::string& name);

} // namespace art
