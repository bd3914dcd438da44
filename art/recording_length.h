#pragma once
// How long a spoken name lasts and what it can cost once decoded, read from
// its Ogg pages without decoding it. A few kilobytes of Ogg Vorbis can hold an
// hour of silence, which decodes to a gigabyte: a name is measured before the
// sound thread ever sees it.
#include "platform/sound.h"

#include <cstdint>
#include <span>

namespace tg {

struct RecordingLength {
    int channels = 0;
    std::uint32_t rate = 0; // samples a second
    // The length the stream states: its last page's granule position, in samples.
    std::uint64_t samples = 0;
    // What its audio packets decode to at most, whatever the pages state: no
    // packet gives more than half the long block.
    std::uint64_t mostSamples = 0;
};

// An Error saying what is wrong when the bytes are not one Ogg Vorbis stream
// (pages cut short, no Vorbis header, another stream among its pages).
RecordingLength measureRecording(std::span<const std::uint8_t> bytes);

// An Error saying how long it is when a recording lasts, or can decode to, more
// than kLongestNameSeconds; what is wrong when it is not an Ogg Vorbis stream.
void checkNameRecording(std::span<const std::uint8_t> bytes);

} // namespace tg
