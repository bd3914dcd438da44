// Finds the ending a screenshot of the real window shows: the program starts
// once more on the headless backend with a copy of the same settings store,
// and every frame of every ending's animation is compared, where the ending
// window lies on the canvas, with the screenshot mapped through the scaling
// that fits the 800 x 600 canvas on the screen. The frame that matches best
// is found when nearly all of its opaque points show its colours and nearly
// all of its see-through points show the board beneath (the window paints no
// background).
// Prints "TForm1N FRAME" (frame counted from 0) or "none".
// Usage: ending_check SCREENSHOT.bmp WIDTH HEIGHT
// Exit codes: 0 printed, 1 the copy did not start, 3 the screenshot is not yet readable.
#include "headless_twin.h"
#include "platform/resources.h"
#include "ui/application.h"
#include "ui/controls.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

namespace {

struct Pixel {
    int red;
    int green;
    int blue;
};

Pixel pixelAt(SDL_Surface* surface, int x, int y)
{
    Uint32 value = 0;
    const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    std::memcpy(&value, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    Uint8 r = 0;
    Uint8 g = 0;
    Uint8 b = 0;
    SDL_GetRGB(value, surface->format, &r, &g, &b);
    return {r, g, b};
}

bool near(Pixel seen, std::uint32_t argb, int tolerance)
{
    return std::abs(seen.red - static_cast<int>((argb >> 16) & 0xFF)) <= tolerance &&
           std::abs(seen.green - static_cast<int>((argb >> 8) & 0xFF)) <= tolerance &&
           std::abs(seen.blue - static_cast<int>(argb & 0xFF)) <= tolerance;
}

// A point of the picture well inside an area of one colour, or of none:
// scaling and filtering on the screen leave such points as they are.
bool interior(const tg::Graphic& graphic, std::size_t frame, int x, int y)
{
    const auto& pixels = graphic.frames[frame].pixels;
    const std::uint32_t centre = pixels[static_cast<std::size_t>(y * graphic.width + x)];
    const bool clear = (centre >> 24) == 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const int px = x + dx;
            const int py = y + dy;
            if (px < 0 || py < 0 || px >= graphic.width || py >= graphic.height)
                return false;
            const std::uint32_t other = pixels[static_cast<std::size_t>(py * graphic.width + px)];
            if (clear ? (other >> 24) != 0 : other != centre)
                return false;
        }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: ending_check SCREENSHOT.bmp WIDTH HEIGHT\n";
        return 2;
    }
    const int screenWidth = std::atoi(argv[2]);
    const int screenHeight = std::atoi(argv[3]);
    const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> shot(SDL_LoadBMP(argv[1]), SDL_FreeSurface);
    if (!shot || shot->w != screenWidth || shot->h != screenHeight) {
        std::cerr << "cannot read a " << screenWidth << " x " << screenHeight << " screenshot from " << argv[1] << '\n';
        return 3;
    }

    tg::checks::HeadlessTwin twin("ending-check", tg::ui::Size{screenWidth, screenHeight});
    tg::ui::Application* app = twin.app();
    if (!app)
        return 1;
    // During an ending the finished board lies empty beneath it.
    const tg::ui::Color board = app->mainWindow()->get<tg::ui::Panel>("pnlTwo").color();
    const std::uint32_t boardArgb = 0xFF000000u | (static_cast<std::uint32_t>(board.red()) << 16) |
                                    (static_cast<std::uint32_t>(board.green()) << 8) | static_cast<std::uint32_t>(board.blue());

    const double scale = std::min(screenWidth / 800.0, screenHeight / 600.0);
    const double offsetX = (screenWidth - 800 * scale) / 2;
    const double offsetY = (screenHeight - 600 * scale) / 2;
    // The frame that matches best, whatever the window.
    struct Match {
        double score = 0;
        std::string window;
        std::size_t frame = 0;
        int opaqueSeen = 0;
        int opaque = 0;
        int clearSeen = 0;
        int clear = 0;
    } best;
    for (int number = 1; number <= 8; ++number) {
        tg::ui::Window& window = *app->findWindow("TForm" + std::to_string(10 + number));
        const auto& picture = window.get<tg::ui::Picture>("imgFin");
        const tg::GraphicPtr animation = tg::loadProgramGraphic("GIF", 0, "FIN" + std::to_string(number));
        const tg::ui::Rect bounds = window.screenBounds();
        for (std::size_t frame = 0; frame < animation->frames.size(); ++frame) {
            int opaque = 0;
            int opaqueSeen = 0;
            int clear = 0;
            int clearSeen = 0;
            for (int y = 0; y < animation->height; y += 2)
                for (int x = 0; x < animation->width; x += 2) {
                    if (!interior(*animation, frame, x, y))
                        continue;
                    const std::uint32_t want = animation->frames[frame].pixels[static_cast<std::size_t>(y * animation->width + x)];
                    const Pixel seen = pixelAt(shot.get(), static_cast<int>(offsetX + (bounds.left + picture.left() + x + 0.5) * scale),
                                               static_cast<int>(offsetY + (bounds.top + picture.top() + y + 0.5) * scale));
                    if ((want >> 24) == 0) {
                        ++clear;
                        clearSeen += near(seen, boardArgb, 3);
                    } else {
                        ++opaque;
                        opaqueSeen += near(seen, want, 12);
                    }
                }
            if (opaque == 0 || clear == 0)
                continue;
            const double score = std::min(static_cast<double>(opaqueSeen) / opaque, static_cast<double>(clearSeen) / clear);
            if (score > best.score)
                best = {score, window.className(), frame, opaqueSeen, opaque, clearSeen, clear};
        }
    }
    if (best.score < 0.9) {
        std::cout << "none\n";
        return 0;
    }
    std::cout << best.window << ' ' << best.frame << '\n';
    std::cerr << best.window << " frame " << best.frame << ": " << best.opaqueSeen << " of " << best.opaque
              << " opaque points in their colour, " << best.clearSeen << " of " << best.clear
              << " see-through points show the board\n";
    return 0;
}
