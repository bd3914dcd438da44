// Xlib's names (None, Status, Bool...) stay in this file.
#include "platform/screen_saver.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdlib>
#include <filesystem>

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

void keepSdlFromLaunchingABus()
{
    const auto set = [](const char* variable) {
        const char* value = std::getenv(variable);
        return value && *value;
    };
    if (set("DBUS_SESSION_BUS_ADDRESS"))
        return;
    // A session of systemd's keeps its bus here, where libdbus looks before it launches one.
    if (set("XDG_RUNTIME_DIR")) {
        std::error_code ignored;
        if (std::filesystem::is_socket(std::filesystem::path(std::getenv("XDG_RUNTIME_DIR")) / "bus", ignored))
            return;
    }
    // No transport is called "disabled": the connection fails at once, and nothing is launched.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

} // namespace tg
