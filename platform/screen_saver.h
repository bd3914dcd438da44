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

// Called before SDL starts. SDL connects to the session's D-Bus as it starts
// (its screen-saver switch asks there first), and where the session has no
// bus libdbus launches one of its own (dbus-launch --autolaunch), which stays,
// with the desktop portal it starts, after the game has ended. Where there is
// no bus to find, SDL is given an address nobody can connect to instead, and
// takes the X server's own switch, as it does with no bus. SDL uses no D-Bus
// on Windows: nothing to keep it from there.
void keepSdlFromLaunchingABus();

} // namespace tg
