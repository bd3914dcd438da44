// Linux keeps its devices in /dev: any other name is a file's.
#include "platform/device_names.h"

namespace tg {

namespace fs = std::filesystem;

bool namesReservedDevice(const fs::path&)
{
    return false;
}

} // namespace tg
