/*
 * Builds a complete WAVE file in memory from the samples, and separately puts a block of bytes on
 * disk in one step. The put helpers only append, so the order of their calls is the layout of the
 * header. The two public functions share nothing: writeFile takes whatever bytes it is given.
 */
#include "wav.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace snd {

namespace {

constexpr std::uint16_t kChannels = 1;
constexpr std::uint16_t kBitsPerSample = 16;
constexpr std::uint16_t kBytesPerFrame = kChannels * kBitsPerSample / 8;
constexpr std::uint16_t kPcm = 1;

// WAVE is little-endian whatever the machine.
void put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(value >> 16));
}

void putTag(std::vector<std::uint8_t>& out, std::string_view tag) { out.insert(out.end(), tag.begin(), tag.end()); }

} // namespace

std::vector<std::uint8_t> wavBytes(const Samples& samples) {
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * kBytesPerFrame);
    std::vector<std::uint8_t> out;
    // 44 is the whole header: 12 bytes of RIFF and WAVE, 24 of the format chunk and 8 that open
    // the data chunk.
    out.reserve(44 + dataSize);
    putTag(out, "RIFF");
    // The RIFF size leaves out its own first 8 bytes, hence 44 - 8 = 36. Two samples give 4 data
    // bytes, 40 here and a 48-byte file.
    put32(out, 36 + dataSize);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, kPcm);
    put16(out, kChannels);
    put32(out, kSampleRate);
    put32(out, kSampleRate * kBytesPerFrame);
    put16(out, kBytesPerFrame);
    put16(out, kBitsPerSample);
    putTag(out, "data");
    put32(out, dataSize);
    for (const double sample : samples) {
        // Clamping comes first, or a loud sample would wrap round in 16 bits. 1.5 becomes 32767
        // and -1.0 becomes -32767.
        const long value = std::lround(std::clamp(sample, -1.0, 1.0) * 32767.0);
        put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(value)));
    }
    return out;
}

void writeFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    std::filesystem::path temporary = file;
    temporary += ".partial";
    std::error_code ignored;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a write that fails this late still shows in the check
        // below, before the rename.
        out.close();
        if (!out) {
            std::filesystem::remove(temporary, ignored);
            throw std::runtime_error("The file " + file.string() + " could not be written");
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    if (error) {
        std::filesystem::remove(temporary, ignored);
        throw std::runtime_error("The file " + file.string() + " could not be put in place: " + error.message());
    }
}

} // namespace snd
