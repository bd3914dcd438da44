#pragma once
// Ogg Vorbis recordings made in a test from a real one: its packets taken
// apart and put into pages again, repeated into a long recording, with the
// length the pages state chosen at will.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tg::test {

// The packets of one Ogg stream, in order; empty when the bytes are not one.
inline std::vector<std::string> oggPackets(const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::string> packets;
    std::string packet;
    for (std::size_t at = 0; at + 27 <= bytes.size();) {
        const std::size_t segments = bytes[at + 26];
        std::size_t data = at + 27 + segments;
        for (std::size_t s = 0; s < segments && data <= bytes.size(); ++s) {
            const std::size_t size = bytes[at + 27 + s];
            if (data + size > bytes.size())
                return {};
            packet.append(reinterpret_cast<const char*>(bytes.data() + data), size);
            data += size;
            if (size < 255)
                packets.push_back(std::exchange(packet, {}));
        }
        at = data;
    }
    return packets;
}

// Ogg's page checksum: CRC-32 with the polynomial 0x04c11db7, unreflected, from zero.
inline std::uint32_t oggChecksum(const std::string& page)
{
    std::uint32_t crc = 0;
    for (const unsigned char byte : page) {
        crc ^= std::uint32_t{byte} << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 0x80000000u ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

// One page holding one packet (shorter than 255 * 255 bytes).
inline std::string oggPage(const std::string& packet, std::uint8_t flags, std::uint64_t granule, std::uint32_t sequence)
{
    std::string page = "OggS";
    page += '\0';
    page += static_cast<char>(flags);
    for (int i = 0; i < 8; ++i)
        page += static_cast<char>(granule >> (8 * i));
    for (const std::uint32_t word : {1u, sequence, 0u})
        for (int i = 0; i < 4; ++i)
            page += static_cast<char>(word >> (8 * i));
    const std::size_t full = packet.size() / 255;
    page += static_cast<char>(full + 1);
    page.append(full, static_cast<char>(255));
    page += static_cast<char>(packet.size() % 255);
    page += packet;
    const std::uint32_t crc = oggChecksum(page);
    for (int i = 0; i < 4; ++i)
        page[22 + i] = static_cast<char>(crc >> (8 * i));
    return page;
}

// The recording's three headers, then its audio packets `times` over, in pages
// whose granule positions rise evenly to `statedSamples`.
inline std::vector<std::uint8_t> repeatedRecording(const std::vector<std::uint8_t>& recording, int times,
                                                   std::uint64_t statedSamples)
{
    const std::vector<std::string> packets = oggPackets(recording);
    std::string stream;
    std::uint32_t sequence = 0;
    for (std::size_t i = 0; i < 3 && i < packets.size(); ++i)
        stream += oggPage(packets[i], i == 0 ? 0x02 : 0x00, 0, sequence++);
    const std::size_t audio = packets.size() > 3 ? packets.size() - 3 : 0;
    const std::size_t total = audio * static_cast<std::size_t>(times);
    for (std::size_t n = 0; n < total; ++n)
        stream += oggPage(packets[3 + n % audio], n + 1 == total ? 0x04 : 0x00, statedSamples * (n + 1) / total, sequence++);
    return {stream.begin(), stream.end()};
}

// The recording's stated length (its last page's granule position) in samples.
inline std::uint64_t statedSamples(const std::vector<std::uint8_t>& recording)
{
    std::uint64_t granule = 0;
    for (std::size_t at = 0; at + 27 <= recording.size();) {
        std::uint64_t page = 0;
        for (int i = 0; i < 8; ++i)
            page |= std::uint64_t{recording[at + 6 + i]} << (8 * i);
        if (page != ~std::uint64_t{0})
            granule = page;
        std::size_t size = 27 + recording[at + 26];
        for (std::size_t s = 0; s < recording[at + 26]; ++s)
            size += recording[at + 27 + s];
        at += size;
    }
    return granule;
}

} // namespace tg::test
