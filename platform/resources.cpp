/*
 * Looks up embedded resources by type and by id or name, and turns them into pictures or layout
 * text. Both findResource overloads scan the table from programResources in order and return a
 * view of the first match's bytes, or nullopt. loadProgramGraphic and programLayout build on them
 * and throw an Error where the lookup finds nothing.
 */
#include "platform/resources.h"

#include "images/image_codecs.h"
#include "platform/error.h"

#include <algorithm>
#include <atomic>
#include <cctype>

namespace tg {

namespace {

bool sameName(std::string_view a, std::string_view b)
{
    // The casts matter: toupper is undefined for a negative char.
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

// Relaxed order is enough: the count guards no other data.
std::atomic<std::uint64_t> graphicLoads{0};

std::string describe(const std::string& type, int id, const std::string& name)
{
    return type + " " + (name.empty() ? std::to_string(id) : "\"" + name + "\"");
}

} // namespace

std::optional<std::span<const std::uint8_t>> findResource(std::string_view type, int id)
{
    // Entries with a name are passed over, since they carry id 0 and would otherwise answer a
    // search for that id.
    for (const ResourceEntry& entry : programResources())
        if (entry.id == id && entry.name.empty() && sameName(entry.type, type))
            return entry.data;
    return std::nullopt;
}

std::optional<std::span<const std::uint8_t>> findResource(std::string_view type, std::string_view name)
{
    for (const ResourceEntry& entry : programResources())
        if (!entry.name.empty() && sameName(entry.name, name) && sameName(entry.type, type))
            return entry.data;
    return std::nullopt;
}

GraphicPtr loadProgramGraphic(const std::string& type, int id, const std::string& name)
{
    graphicLoads.fetch_add(1, std::memory_order_relaxed);
    // A name takes precedence; the id then only goes along to the decoder.
    const auto data = name.empty() ? findResource(type, id) : findResource(type, name);
    if (!data)
        throw Error("The program has no picture " + describe(type, id, name));
    if (sameName(type, "GIF"))
        return std::make_shared<const Graphic>(decodeGif(*data, kProgramPictureLimits, "program", id, name));
    if (sameName(type, "BITMAP"))
        return std::make_shared<const Graphic>(decodeBmp(*data, "program", id, name));
    throw Error("The program resource " + describe(type, id, name) + " is not a picture");
}

std::uint64_t programGraphicLoads()
{
    return graphicLoads.load(std::memory_order_relaxed);
}

std::string programLayout(const std::string& className)
{
    const auto data = findResource("LAYOUT", className);
    if (!data)
        throw Error("The program has no layout for the window " + className);
    // Built with an explicit length, so the data needs no terminating zero.
    return {reinterpret_cast<const char*>(data->data()), data->size()};
}

} // namespace tg
