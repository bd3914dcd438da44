#pragma once
// Writing the generated files. Every file is written under a temporary name
// and renamed into place, so an interrupted run never leaves half a file.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "canvas.h"

namespace art {

void writeFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);
void writeFile(const std::filesystem::path& file, const std::string& text);
void copyFile(const std::filesystem::path& from, const std::filesystem::path& to);
// A 24-bit Windows bitmap of the canvas (which must be opaque).
void writeBmp(const std::filesystem::path& file, const Canvas& canvas);
// A one-frame GIF of the canvas; alpha below half becomes transparent.
std::vector<std::uint8_t> gifBytes(const Canvas& canvas, const std::string& what, int id);

// Where a file is first written before it is renamed into place.
std::filesystem::path temporaryFor(const std::filesystem::path& file);
// Renames a finished temporary file into place.
void publish(const std::filesystem::path& temporary, const std::filesystem::path& file);

} // namespace art
