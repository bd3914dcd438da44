#pragma once
// Card packs: zip archives of GIF pictures, entries "GIF/<id>.gif", stored as
// they are since GIF data is compressed already.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace art {

struct PackEntry {
    int id;
    std::vector<std::uint8_t> gif;
};

// Writes the pack with its entries in the order given. Every entry carries the
// same fixed date, so the same pictures always give the same archive bytes.
void writePack(const std::filesystem::path& file, const std::vector<PackEntry>& entries);

} // namespace art
