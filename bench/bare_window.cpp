// The yardstick for start-up and for a click: a bare SDL program that opens the
// same kind of window as the game (borderless, always on top, full-screen
// desktop, software renderer, hidden until drawn), presents one frame and then
// draws the whole frame again in another colour at each mouse press.
// Like the game it writes its first frame to TILEGROVE_SCREENSHOT when that is
// set, so both are timed to the same moment by launch_bench; press_bench times
// a press to the pixels changing on the screen.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool saveFrame(SDL_Renderer* renderer, const std::string& file)
{
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    bool saved = false;
    if (surface && SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) == 0) {
        const std::string partial = file + ".part";
        saved = SDL_SaveBMP(surface, partial.c_str()) == 0 && std::rename(partial.c_str(), file.c_str()) == 0;
    }
    SDL_FreeSurface(surface);
    return saved;
}

} // namespace

int main(int, char**)
{
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_window: SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    const Uint32 flags = SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_HIDDEN;
    SDL_Window* window = SDL_CreateWindow("Bare window", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 800, 600, flags);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "bare_window: window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_ShowWindow(window);
    SDL_SetRenderDrawColor(renderer, 0, 128, 0, 255);
    SDL_RenderClear(renderer);
    const char* file = std::getenv("TILEGROVE_SCREENSHOT");
    if (file && !saveFrame(renderer, file)) {
        std::fprintf(stderr, "bare_window: the frame could not be written to %s: %s\n", file, SDL_GetError());
        return 1;
    }
    SDL_RenderPresent(renderer);
    SDL_Event event;
    bool green = true;
    while (SDL_WaitEvent(&event) && event.type != SDL_QUIT) {
        if (event.type != SDL_MOUSEBUTTONDOWN)
            continue;
        green = !green;
        SDL_SetRenderDrawColor(renderer, 0, green ? 128 : 0, green ? 0 : 128, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
