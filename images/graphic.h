#pragma once
// A decoded picture: one frame for a bitmap or a still GIF, several for an
// animated GIF. Frames are whole canvases with disposal already applied, so a
// renderer only ever copies the current frame.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace tg {

struct GraphicFrame {
    std::vector<std::uint32_t> pixels; // width * height, 0xAARRGGBB, alpha 0 where transparent
    int delayMs = 0;                   // how long this frame stays up
};

struct FramePosition {
    std::size_t index = 0;                   // frame to show
    std::optional<std::uint64_t> nextChange; // elapsed ms at which the frame changes; none once it stops
};

struct Graphic {
    std::string source; // where it came from: "program" or the archive's file name
    int id = 0;         // resource id, 0 when found by name
    std::string name;   // resource name, empty when found by id
    int width = 0;
    int height = 0;
    std::vector<GraphicFrame> frames;
    int loopCount = 0; // plays of the whole animation; 0 = endless

    bool animated() const { return frames.size() > 1; }
    // Which frame shows after elapsedMs of playing, and when that changes.
    FramePosition frameAt(std::uint64_t elapsedMs) const;
};

using GraphicPtr = std::shared_ptr<const Graphic>;

// Equal pictures held at once share one copy: a backing decoded for each of
// the 36 cells of a board, or a face on both cards of a pair, is kept once
// (and drawn from one texture) instead of once a card. A picture is still
// decoded at every load; a fresh one equal to a live one (same source, id,
// name and pixels) is dropped for it. The pool holds no picture itself: the
// last holder's release frees it. Safe from any thread.
class GraphicPool {
public:
    GraphicPtr share(Graphic fresh);
    // Pictures alive that were handed out by share.
    std::size_t liveCount() const;

private:
    using Key = std::tuple<std::string, int, std::string>;
    mutable std::mutex mutex_;
    mutable std::multimap<Key, std::weak_ptr<const Graphic>> live_;
};

} // namespace tg
