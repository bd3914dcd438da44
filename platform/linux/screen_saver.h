#pragma once
// The X server's own screen-saver switch, where SDL leaves it wrong.
struct SDL_Window;

namespace tg {

// Ends the suspension of the X server's screen saver that SDL_DisableScreenSaver
// made. SDL 2.26 skips this part of SDL_EnableScreenSaver when no D-Bus screen
// saver service answered the disabling (an X session without one, Xvfb), and
// the saver would then stay suspended for good. Nothing happens off X11.
void resumeScreenSaver(SDL_Window* window);

// Called before SDL starts. SDL connects to the session's D-Bus as it starts
// (its screen-saver switch asks there first), and where the session has no
// bus libdbus launches one of its own (dbus-launch --autolaunch), which stays,
// with the desktop portal it starts, after the game has ended. Where there is
// no bus to find, SDL is given an address nobody can connect to instead, and
// takes the X server's own switch, as it does with no bus.
void keepSdlFromLaunchingABus();

} // namespace tg
