// Xlib's names (None, Status, Bool...) stay in this file.
#include "platform/screen_saver.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/extensions/scrnsaver.h>
#endif

namespace tg {

void resumeScreenSaver(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    // The server counts each client's suspensions: one too many ends as no suspension at all.
    XScreenSaverSuspend(info.info.x11.display, False);
    XFlush(info.info.x11.display);
#else
    (void)window;
#endif
}

} // namespace tg
