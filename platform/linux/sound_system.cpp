#include "platform/sound_system.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>

namespace tg {

const char* const mixerLibrary = "libSDL2_mixer-2.0.so.0";

namespace {

// The name SDL's ALSA driver loads, so both reach the same copy.
constexpr const char* alsaLibrary = "libasound.so.2";

// libasound reports every step of a failed search for a card.
void ignoreAlsa(const char*, int, const char*, int, const char*, ...) {}

} // namespace

void quietSoundDriver()
{
    void* library = dlopen(alsaLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return;
    if (auto setHandler = reinterpret_cast<decltype(&snd_lib_error_set_handler)>(dlsym(library, "snd_lib_error_set_handler")))
        setHandler(ignoreAlsa);
}

} // namespace tg
