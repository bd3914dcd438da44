#include "platform/graphic.h"

#include <algorithm>

namespace tg {

namespace {

// Files in the wild carry delays of 0 meaning "as fast as possible"; showing
// them literally would spin the animation, so they get the pace browsers use.
std::uint64_t shownForMs(int delayMs) {
    if (delayMs == 0) {
        return 100;
    }
    return static_cast<std::uint64_t>(std::max(delayMs, 10));
}

} // namespace

FramePosition Graphic::frameAt(std::uint64_t elapsedMs) const {
    if (frames.size() < 2) {
        return {};
    }
    std::uint64_t playMs = 0;
    for (const GraphicFrame& frame : frames) {
        playMs += shownForMs(frame.delayMs);
    }
    const std::size_t last = frames.size() - 1;
    const std::uint64_t play = elapsedMs / playMs;
    if (loopCount > 0 && play >= static_cast<std::uint64_t>(loopCount)) {
        return {last, std::nullopt};
    }
    const std::uint64_t playStart = play * playMs;
    const std::uint64_t intoPlay = elapsedMs - playStart;
    std::uint64_t frameEnd = 0;
    std::size_t index = 0;
    for (;; ++index) {
        frameEnd += shownForMs(frames[index].delayMs);
        if (intoPlay < frameEnd) {
            break;
        }
    }
    const bool finalPlay = loopCount > 0 && play + 1 == static_cast<std::uint64_t>(loopCount);
    if (finalPlay && index == last) {
        return {last, std::nullopt};
    }
    return {index, playStart + frameEnd};
}

} // namespace tg
