#pragma once
// SDL's screen-saver switch is whole on Windows: SDL_DisableScreenSaver asks
// the thread's execution state to keep the display on and refuses the
// screen saver's system command, SDL_EnableScreenSaver gives both back.
struct SDL_Window;

namespace tg {

// Nothing is left over on Windows once SDL has switched the screen saver on again.
void resumeScreenSaver(SDL_Window* window);

// SDL uses no D-Bus on Windows: nothing to keep it from.
void keepSdlFromLaunchingABus();

} // namespace tg
