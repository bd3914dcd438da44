#include "platform/windows/screen_saver.h"

namespace tg {

void resumeScreenSaver(SDL_Window*) {}

void keepSdlFromLaunchingABus() {}

} // namespace tg
