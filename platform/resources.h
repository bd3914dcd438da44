#pragma once
// The program's own resources (layouts, bitmaps, GIF pictures, sounds), embedded
// in the executable at build time and found by type and numeric id or name.
#include "images/graphic.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tg {

struct ResourceEntry {
    std::string_view type; // "LAYOUT", "GIF", "BITMAP", "WAVE"
    int id;                // 0 for a resource found by name
    std::string_view name; // empty for a resource found by id
    std::span<const std::uint8_t> data;
};

// The table generated from resources/manifest.txt.
std::span<const ResourceEntry> programResources();

std::optional<std::span<const std::uint8_t>> findResource(std::string_view type, int id);
std::optional<std::span<const std::uint8_t>> findResource(std::string_view type, std::string_view name);

// Decodes a "GIF" or "BITMAP" resource; an error naming it when absent or damaged.
GraphicPtr loadProgramGraphic(const std::string& type, int id, const std::string& name = {});
// How many times loadProgramGraphic has been asked for a picture since the
// program started, found or not: what tests and benchmarks count loads by.
std::uint64_t programGraphicLoads();
// A layout text by window class name; an error naming it when absent.
std::string programLayout(const std::string& className);

} // namespace tg
