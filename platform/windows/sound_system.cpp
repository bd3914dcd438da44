#include "platform/sound_system.h"

namespace tg {

// Installed beside the program, where the loader looks first.
const char* const mixerLibrary = "SDL2_mixer.dll";

// Windows' sound drivers say nothing on standard error.
void quietSoundDriver() {}

} // namespace tg
