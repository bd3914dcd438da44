#pragma once
// File names the system keeps for its devices.
#include <filesystem>

namespace tg {

// Whether the path names a device by one of the names the system keeps for
// devices in every folder (Windows' NUL, CON, COM1...), which a file's
// status does not tell from a missing file. Never on Linux.
bool namesReservedDevice(const std::filesystem::path& file);

} // namespace tg
