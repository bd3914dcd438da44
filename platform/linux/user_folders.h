#pragma once
// The XDG rule for the user's pictures folder, on its own so that it can be
// tested with any text.
#include <filesystem>
#include <string_view>

namespace tg {

// The pictures folder of an XDG user-dirs file ("user-dirs.dirs"): its
// XDG_PICTURES_DIR, "$HOME/..." or absolute; home/"Pictures" when the text sets none.
std::filesystem::path xdgPicturesDirectory(std::string_view userDirs, const std::filesystem::path& home);

} // namespace tg
