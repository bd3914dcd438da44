#pragma once
// Card packs: zip archives of GIF pictures, entries "GIF/<id>.gif", stored as
// they are since GIF data is compressed already.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace art {

struct PackEntry {
    int id;
    std::vector<std::uint8_t> gif;
};

// Writes the pack with its entries in the order given. Every entry carries the
// same fixed date, so the same pictures always give the same archive bytes.
void writePack(const std::filesystem::path& file, const std::vector<PackEntry>& entries);

// Any archive of already compressed files (the voice pack's recordings), by
// entry name, stored as they are with the same fixed date; `what` names the
// archive in messages ("The voice pack").
struct ArchiveEntry {
    std::string name;
    std::vector<std::uint8_t> bytes;
};
void writeArchive(const std::filesystem::path& file, const std::string& what, const std::vector<ArchiveEntry>& entries);

} // namespace art
