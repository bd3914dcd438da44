#pragma once
// Writing the sound files: 16-bit mono PCM WAVE at the synthesiser's rate.
// Every file is written under a temporary name and renamed into place, so an
// interrupted run never leaves half a file.
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "synth.h"

namespace snd {

std::vector<std::uint8_t> wavBytes(const Samples& samples);

void writeFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);

} // namespace snd
