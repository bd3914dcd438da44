// The executable: the program on the real screen, with the machine's clock and
// the user's settings store.
#include "app/program.h"
#include "platform/error.h"
#include "platform/sdl/mixer_sound.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/settings_store.h"

#include <SDL.h>

#include <exception>
#include <iostream>

int main(int, char**)
{
    tg::SystemClock clock;
    try {
        tg::SdlBackend backend(clock);
        tg::MixerSound sound;
        return tg::runProgram({backend, clock, tg::SettingsStore::defaultPath(), sound});
    } catch (const std::exception& error) {
        // Without a display the message box cannot show: the terminal still tells.
        std::cerr << "Tilegrove: " << error.what() << '\n';
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Tilegrove", error.what(), nullptr);
    }
    return 0;
}
