#pragma once
// Turning picture files into Graphics and back. Decoders take the bytes of a
// file already in memory (from an archive or the program's own resources) and
// throw tg::Error naming the source and picture when the data is unusable.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/graphic.h"

namespace tg {

// All frames of a GIF, each composited onto the logical screen with the
// previous frame's disposal applied; the canvas starts fully transparent and
// transparent pixels have alpha 0. Loop count: no NETSCAPE2.0 extension plays
// once (1), a stored 0 plays endlessly (0), a stored n plays n times.
// Screens larger than 4096 x 4096 and frames reaching outside the screen are
// rejected.
Graphic decodeGif(std::span<const std::uint8_t> bytes, const std::string& source, int id,
                  const std::string& name = {});

// A Windows bitmap, as one opaque frame (or with the file's own alpha).
Graphic decodeBmp(std::span<const std::uint8_t> bytes, const std::string& source, int id,
                  const std::string& name = {});

// A GIF89a of every frame, each with its own palette of at most 255 colours
// plus a transparent index for pixels with alpha below 128. Animations carry
// a NETSCAPE2.0 extension with loopCount (0 = endless). Deterministic: the
// same Graphic always gives the same bytes.
std::vector<std::uint8_t> encodeGif(const Graphic& graphic);

} // namespace tg
