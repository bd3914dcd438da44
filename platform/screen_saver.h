#pragma once
// The screen saver, where SDL's own switch leaves it wrong; each system
// defines it in its own folder.
struct SDL_Window;

namespace tg {

// Ends what is left of the screen saver's suspension once SDL_EnableScreenSaver
// has run. On Linux that is the X server's own suspension made by
// SDL_DisableScreenSaver: SDL 2.26 skips ending it when no D-Bus screen saver
// service answered the disabling (an X session without one, Xvfb), and the
// saver would then stay suspended for good; nothing happens off X11. On
// Windows SDL's switch is whole (the thread's execution state and the screen
// saver's system command) and nothing is left.
void resumeScreenSaver(SDL_Window* window);

} // namespace tg
