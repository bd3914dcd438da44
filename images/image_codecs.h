#pragma once
// Turning picture files into Graphics and back. Decoders take the bytes of a
// file already in memory (from an archive or the program's own resources) and
// throw tg::Error naming the source and picture when the data is unusable.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "images/graphic.h"

namespace tg {

// How much one GIF may ask of the decoder, chosen by the caller for the job:
// the screen and every frame at most maxSide pixels each way, at most
// maxFrames frames, and the decoded frames together at most maxDecodedBytes.
// Frames are kept as whole canvases of 4 bytes a pixel, so a picture takes
// width * height * 4 * frames; while it decodes, the canvas it is composed on
// (and, for a frame disposed to the previous one, a copy of it) adds at most
// two more of them.
struct GifLimits {
    int maxSide;
    int maxFrames;
    std::size_t maxDecodedBytes;
};

// Card faces, backings and previews from a card pack. A card is 150 x 200 and
// still: 117 KiB decoded. 8 MiB holds some 70 frames of a card, or a still
// card of up to 1024 x 1024, and keeps a set's check (one face per worker)
// small however a pack is made.
inline constexpr GifLimits kCardPictureLimits{1024, 64, 8 * 1024 * 1024};
// The program's own pictures: logos of 120 x 47, endings of up to 256 x 189
// with 24 frames (4.4 MiB decoded, the largest). None can be wider than the
// 800 x 600 screen.
inline constexpr GifLimits kProgramPictureLimits{800, 48, 8 * 1024 * 1024};

// "8 MiB", "64 KiB" or "1000 bytes", for messages about sizes: the largest
// unit that divides the count.
std::string byteCount(std::size_t bytes);

// All frames of a GIF, each composited onto the logical screen with the
// previous frame's disposal applied; the canvas starts fully transparent and
// transparent pixels have alpha 0. Loop count: no NETSCAPE2.0 extension plays
// once (1), a stored 0 plays endlessly (0), a stored n plays n times.
// A frame reaching outside the screen is clipped to it. A file beyond the
// limits is refused before any of its pixels are decoded or allocated.
Graphic decodeGif(std::span<const std::uint8_t> bytes, const GifLimits& limits,
                  const std::string& source, int id, const std::string& name = {});

// A Windows bitmap, as one opaque frame (or with the file's own alpha).
Graphic decodeBmp(std::span<const std::uint8_t> bytes, const std::string& source, int id,
                  const std::string& name = {});

// A GIF89a of every frame, each with its own palette of at most 255 colours
// plus a transparent index for pixels with alpha below 128. Animations carry
// a NETSCAPE2.0 extension with loopCount (0 = endless). Deterministic: the
// same Graphic always gives the same bytes.
std::vector<std::uint8_t> encodeGif(const Graphic& graphic);

} // namespace tg
