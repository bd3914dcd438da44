// Two ways to keep a frame and send only what changed, compared on the real
// screen with the same kind of window as the game (full-screen desktop,
// software renderer): a change the size of a card (150 x 200 canvas units at
// the screen's scale) is drawn and shown
//   - "window surface": drawn into the window's own surface, which the
//     software renderer keeps between frames, and only its rectangle sent
//     (SDL_UpdateWindowSurfaceRects);
//   - "render target": drawn into a kept target texture of the screen's size,
//     which is then copied whole to the window and presented;
//   - "whole frame": the whole screen drawn again and presented, as without damage.
// Prints the median wall and CPU time of each over ROUNDS changes.
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/present_bench 200
#include <SDL.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void measure(const char* name, int rounds, const std::function<void(int)>& change)
{
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        const double startCpu = processCpuMs();
        change(i);
        cpu.push_back(processCpuMs() - startCpu);
        wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::cout << name << ": median " << median(wall) << " ms wall, " << median(cpu) << " ms CPU\n";
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::cerr << "present_bench: SDL_Init: " << SDL_GetError() << '\n';
        return 1;
    }
    const Uint32 flags = SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP;
    SDL_Window* window = SDL_CreateWindow("Present bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 800, 600, flags);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (!renderer) {
        std::cerr << "present_bench: window: " << SDL_GetError() << '\n';
        return 1;
    }
    // The window manager makes the window full screen a moment after it maps.
    const auto settle = Clock::now();
    SDL_Event event;
    while (Clock::now() - settle < std::chrono::seconds(2))
        while (SDL_PollEvent(&event)) {
        }
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    const double scale = std::min(width / 800.0, height / 600.0);
    const SDL_Rect card{width / 2, height / 2, static_cast<int>(150 * scale), static_cast<int>(200 * scale)};
    std::cout << "screen " << width << " x " << height << ", a card " << card.w << " x " << card.h << '\n';
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    const auto colour = [&](int i) { SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(i * 37), 128, 64, 255); };

    measure("window surface, the card's rectangle sent", rounds, [&](int i) {
        colour(i);
        SDL_RenderFillRect(renderer, &card);
        SDL_RenderFlush(renderer);
        SDL_UpdateWindowSurfaceRects(window, &card, 1);
    });
    SDL_Texture* target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!target) {
        std::cerr << "present_bench: target: " << SDL_GetError() << '\n';
        return 1;
    }
    measure("render target, copied whole and presented", rounds, [&](int i) {
        SDL_SetRenderTarget(renderer, target);
        colour(i);
        SDL_RenderFillRect(renderer, &card);
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_RenderCopy(renderer, target, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    });
    measure("whole frame drawn and presented", rounds, [&](int i) {
        colour(i);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
    });
    SDL_DestroyTexture(target);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
