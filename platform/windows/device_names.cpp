#include "platform/device_names.h"

namespace tg {

namespace fs = std::filesystem;

bool namesReservedDevice(const fs::path& file)
{
    // The name before its first dot, whatever the case: "nul.db" is NUL too.
    std::string name = file.filename().string();
    name = name.substr(0, name.find('.'));
    for (char& c : name)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    for (const char* device : {"CON", "PRN", "AUX", "NUL"})
        if (name == device)
            return true;
    return name.size() == 4 && (name.starts_with("COM") || name.starts_with("LPT")) && name[3] >= '1' && name[3] <= '9';
}

} // namespace tg
