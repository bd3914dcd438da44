#include "art/recording_length.h"

#include "platform/error.h"

#include <cstdio>
#include <string>

namespace tg {

namespace {

// An Ogg page: "OggS", version 0, flags, granule position, serial number,
// sequence number, checksum, the count of its segments and their sizes, then
// the segments.
constexpr std::size_t pageHeaderSize = 27;
constexpr std::uint8_t pageBeginsStream = 0x02;
constexpr std::uint8_t pageEndsStream = 0x04;
constexpr std::uint64_t noGranule = ~std::uint64_t{0};
// Vorbis' identification header: type 1, "vorbis", version, channels, rate,
// three bit rates, the two block sizes, the framing bit.
constexpr std::size_t identificationSize = 30;
// Identification, comments and setup come before the first audio packet.
constexpr std::uint64_t headerPackets = 3;
// Decoded, a name may cost this many times its longest length: room for the
// short blocks of a spoken word, each of which the bound counts as a long one
// (our names' bounds lie up to 1.4 times above their true lengths).
constexpr double packetBoundFactor = 2;

std::uint32_t little32(const std::uint8_t* at)
{
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24;
}

std::uint64_t little64(const std::uint8_t* at)
{
    return std::uint64_t{little32(at)} | std::uint64_t{little32(at + 4)} << 32;
}

std::string seconds(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", value);
    return text;
}

} // namespace

RecordingLength measureRecording(std::span<const std::uint8_t> bytes)
{
    RecordingLength length;
    std::uint64_t packets = 0;
    std::uint64_t granule = noGranule;
    std::uint32_t serial = 0;
    unsigned blockSize = 0;
    bool ended = false;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::uint8_t* page = bytes.data() + at;
        const std::size_t left = bytes.size() - at;
        if (left < pageHeaderSize || std::string(page, page + 4) != "OggS" || page[4] != 0)
            throw Error("it is not an Ogg stream (no Ogg page at byte " + std::to_string(at) + ")");
        const std::size_t segments = page[26];
        if (left < pageHeaderSize + segments)
            throw Error("it is cut short (at byte " + std::to_string(at) + ")");
        std::size_t dataSize = 0;
        for (std::size_t s = 0; s < segments; ++s)
            dataSize += page[pageHeaderSize + s];
        const std::uint8_t* data = page + pageHeaderSize + segments;
        if (left < pageHeaderSize + segments + dataSize)
            throw Error("it is cut short (at byte " + std::to_string(at) + ")");

        const bool first = at == 0;
        if (first) {
            // The identification header is the first page's one packet.
            serial = little32(page + 14);
            if (!(page[5] & pageBeginsStream) || segments == 0 || page[pageHeaderSize] != identificationSize ||
                data[0] != 1 || std::string(data + 1, data + 7) != "vorbis" || little32(data + 7) != 0)
                throw Error("it is not Ogg Vorbis (no Vorbis identification header)");
            length.channels = data[11];
            length.rate = little32(data + 12);
            const unsigned shortBits = data[28] & 0x0F;
            const unsigned longBits = data[28] >> 4;
            if (length.channels == 0 || length.rate == 0 || shortBits < 6 || longBits > 13 || shortBits > longBits)
                throw Error("its Vorbis identification header is damaged");
            blockSize = 1u << longBits;
        } else if (ended || little32(page + 14) != serial) {
            throw Error("it holds more than one stream");
        }
        for (std::size_t s = 0; s < segments; ++s)
            if (page[pageHeaderSize + s] < 255)
                ++packets;
        const std::uint64_t pageGranule = little64(page + 6);
        if (pageGranule != noGranule)
            granule = pageGranule;
        ended = page[5] & pageEndsStream;
        at += pageHeaderSize + segments + dataSize;
    }
    if (bytes.empty())
        throw Error("it is empty");
    if (packets < headerPackets)
        throw Error("its Vorbis headers are incomplete");
    // A granule position past 2^63 is negative: no length at all.
    if (granule == noGranule || granule >> 63)
        throw Error("its length is not stated");
    length.samples = granule;
    length.mostSamples = (packets - headerPackets) * (blockSize / 2);
    return length;
}

void checkNameRecording(std::span<const std::uint8_t> bytes)
{
    const RecordingLength length = measureRecording(bytes);
    const double stated = static_cast<double>(length.samples) / length.rate;
    const double most = static_cast<double>(length.mostSamples) / length.rate;
    if (stated > kLongestNameSeconds)
        throw Error("it lasts " + seconds(stated) + ", and a name lasts at most " + seconds(kLongestNameSeconds));
    if (most > packetBoundFactor * kLongestNameSeconds)
        throw Error("it states " + seconds(stated) + " but holds sound for up to " + seconds(most) +
                    ", and a name lasts at most " + seconds(kLongestNameSeconds));
}

} // namespace tg
