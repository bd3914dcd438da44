#pragma once
// Card packs made in a test: built faces copied, pictures that decode to far
// more than their bytes, entries padded with zeros, any compression.
#include "tests/harness.h"

#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tg::test {

struct PackEntry {
    std::string name;
    std::string bytes;
    zip_int32_t compression = ZIP_CM_DEFAULT;
};

// Writes the entries into a new pack at file; false if libzip refuses.
inline bool writeCraftedPack(const std::filesystem::path& file, const std::vector<PackEntry>& entries)
{
    std::filesystem::remove(file);
    int error = 0;
    zip_t* archive = zip_open(file.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    for (const PackEntry& entry : entries) {
        // Read at zip_close, while the entries are still there.
        zip_source_t* source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_OVERWRITE);
        if (index < 0 || zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), entry.compression, 0) != 0) {
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}

inline std::string pictureEntry(int id)
{
    return "GIF/" + std::to_string(id) + ".gif";
}

// The bytes of a picture of a pack the build made.
inline std::string builtPicture(const std::string& pack, int id)
{
    int error = 0;
    zip_t* archive = zip_open((builtCardPacks() / pack).string().c_str(), ZIP_RDONLY, &error);
    if (!archive)
        return {};
    std::string bytes;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive, pictureEntry(id).c_str(), 0, &stat) == 0) {
        bytes.resize(stat.size);
        zip_file_t* entry = zip_fopen(archive, pictureEntry(id).c_str(), 0);
        if (!entry || zip_fread(entry, bytes.data(), stat.size) != static_cast<zip_int64_t>(stat.size))
            bytes.clear();
        if (entry)
            zip_fclose(entry);
    }
    zip_discard(archive);
    return bytes;
}

// A GIF of `frames` one-pixel frames on a side x side screen: under a
// kilobyte, yet every frame is a whole screen once decoded.
inline std::string manyFramesGif(int side, int frames)
{
    std::string gif = "GIF89a";
    const auto le16 = [&](int value) {
        gif += static_cast<char>(value & 0xFF);
        gif += static_cast<char>(value >> 8);
    };
    le16(side);
    le16(side);
    gif += {'\x80', '\0', '\0'};                        // a global map of two colours
    gif += {'\0', '\0', '\0', '\xFF', '\xFF', '\xFF'}; // black, white
    for (int i = 0; i < frames; ++i) {
        gif += ',';
        le16(0);
        le16(0);
        le16(1);
        le16(1);
        gif += '\0';
        gif += {'\x02', '\x02', '\x44', '\x01', '\0'}; // one pixel of colour 0
    }
    gif += ';';
    return gif;
}

// The bytes followed by zeros up to size: a GIF decodes the same, as its trailer comes first.
inline std::string paddedWithZeros(std::string bytes, std::size_t size)
{
    bytes.resize(size, '\0');
    return bytes;
}

} // namespace tg::test
