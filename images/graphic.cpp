/*
 * Shares equal decoded pictures between their holders and works out which animation frame is due.
 * The pool keeps weak references under a mutex, so it can hand out a live picture without keeping
 * it alive. Frame timing depends only on the picture and the elapsed time, so holders of one
 * shared copy can play it independently.
 */
#include "images/graphic.h"

#include <algorithm>

namespace tg {

namespace {

// Files in the wild carry delays of 0 meaning "as fast as possible"; showing
// them literally would spin the animation, so they get the pace browsers use.
std::uint64_t shownForMs(int delayMs) {
    if (delayMs == 0) {
        return 100;
    }
    // The floor of 10 ms also keeps a play's total above zero, which frameAt divides by.
    return static_cast<std::uint64_t>(std::max(delayMs, 10));
}

// Source, id and name are not compared, since share looks only among entries with the same key.
bool sameContent(const Graphic& a, const Graphic& b) {
    return a.width == b.width && a.height == b.height && a.loopCount == b.loopCount &&
           std::equal(a.frames.begin(), a.frames.end(), b.frames.begin(), b.frames.end(),
                      [](const GraphicFrame& x, const GraphicFrame& y) { return x.delayMs == y.delayMs && x.pixels == y.pixels; });
}

} // namespace

GraphicPtr GraphicPool::share(Graphic fresh) {
    const std::lock_guard lock(mutex_);
    // Released pictures leave dead entries behind; they are swept out here, at the next share.
    std::erase_if(live_, [](const auto& entry) { return entry.second.expired(); });
    Key key{fresh.source, fresh.id, fresh.name};
    const auto [first, last] = live_.equal_range(key);
    for (auto it = first; it != last; ++it)
        if (GraphicPtr held = it->second.lock(); held && sameContent(*held, fresh))
            return held;
    auto shared = std::make_shared<const Graphic>(std::move(fresh));
    live_.emplace(std::move(key), shared);
    return shared;
}

std::size_t GraphicPool::liveCount() const {
    const std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(live_.begin(), live_.end(), [](const auto& entry) { return !entry.second.expired(); }));
}

// With frames of 100 and 200 ms and two plays, a play lasts 300 ms. At 350 ms frame 0 shows until
// 400; at 450 ms the last frame of the last play is reached and no change follows.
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
    // This ends without a bounds test because intoPlay is less than the sum of all frame times.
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
