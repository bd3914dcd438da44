#include "platform/screen_saver.h"

namespace tg {

// SDL_EnableScreenSaver gives back both the execution state that kept the
// display on and the screen saver's system command: nothing is left to end.
void resumeScreenSaver(SDL_Window*) {}

// SDL makes no D-Bus connection on Windows.
void keepSdlFromLaunchingABus() {}

} // namespace tg
