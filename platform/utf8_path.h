#pragma once
// Paths from texts the program keeps in UTF-8 (the settings store, SDL's
// answers). A path made straight from a std::string reads its bytes in the
// system's narrow encoding, which on Windows is not UTF-8: a folder named
// "Zoë" would become another name. A path's string() is UTF-8 on both systems.
#include <filesystem>
#include <string>
#include <string_view>

namespace tg {

inline std::filesystem::path pathFromUtf8(std::string_view text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

} // namespace tg
