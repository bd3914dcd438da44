#pragma once
// The X server's own screen-saver switch, where SDL leaves it wrong.
struct SDL_Window;

namespace tg {

// Ends the suspension of the X server's screen saver that SDL_DisableScreenSaver
// made. SDL 2.26 skips this part of SDL_EnableScreenSaver when no D-Bus screen
// saver service answered the disabling (an X session without one, Xvfb), and
// the saver would then stay suspended for good. Nothing happens off X11.
void resumeScreenSaver(SDL_Window* window);

} // namespace tg
