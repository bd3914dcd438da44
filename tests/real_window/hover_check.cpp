// Says which of its two pictures a picture button shows in a screenshot of
// the real window: its normal picture or its hover twin. The program starts
// once more on the headless backend with a copy of the same settings store to
// find the button and its normal picture n (the twin is n + 1). Only the
// points where the two pictures differ (the words, or the frame) decide: the
// mean colour the screen shows there is set against the means of both
// pictures sampled the way the screen scales the 800 x 600 canvas, along the
// colour change from one to the other. Prints "normal" when the screen lies
// within the first quarter of the way, "hover" within the last, else "neither".
// Usage: hover_check CONTROL SCREENSHOT.bmp WIDTH HEIGHT
// Exit codes: 0 printed, 1 the copy did not start or has no such picture,
// 3 the screenshot is not yet readable.
#include "headless_twin.h"
#include "platform/resources.h"
#include "ui/application.h"
#include "ui/controls.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

namespace {

using Rgb = std::array<double, 3>;

Rgb pixelAt(SDL_Surface* surface, int x, int y)
{
    Uint32 value = 0;
    const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    std::memcpy(&value, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    Uint8 r = 0;
    Uint8 g = 0;
    Uint8 b = 0;
    SDL_GetRGB(value, surface->format, &r, &g, &b);
    return {static_cast<double>(r), static_cast<double>(g), static_cast<double>(b)};
}

// The picture at a point between its pixels, blended as linear scaling blends it.
Rgb sample(const tg::Graphic& graphic, double x, double y)
{
    const auto at = [&](int px, int py) {
        px = std::clamp(px, 0, graphic.width - 1);
        py = std::clamp(py, 0, graphic.height - 1);
        const std::uint32_t argb = graphic.frames[0].pixels[static_cast<std::size_t>(py * graphic.width + px)];
        return Rgb{static_cast<double>((argb >> 16) & 0xFF), static_cast<double>((argb >> 8) & 0xFF), static_cast<double>(argb & 0xFF)};
    };
    const int x0 = static_cast<int>(std::floor(x - 0.5));
    const int y0 = static_cast<int>(std::floor(y - 0.5));
    const double fx = x - 0.5 - x0;
    const double fy = y - 0.5 - y0;
    Rgb result{};
    for (std::size_t c = 0; c < 3; ++c)
        result[c] = (at(x0, y0)[c] * (1 - fx) + at(x0 + 1, y0)[c] * fx) * (1 - fy) +
                    (at(x0, y0 + 1)[c] * (1 - fx) + at(x0 + 1, y0 + 1)[c] * fx) * fy;
    return result;
}

double distance(const Rgb& a, const Rgb& b)
{
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::cerr << "usage: hover_check CONTROL SCREENSHOT.bmp WIDTH HEIGHT\n";
        return 2;
    }
    const std::string wanted = argv[1];
    const int screenWidth = std::atoi(argv[3]);
    const int screenHeight = std::atoi(argv[4]);
    const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> shot(SDL_LoadBMP(argv[2]), SDL_FreeSurface);
    if (!shot || shot->w != screenWidth || shot->h != screenHeight) {
        std::cerr << "cannot read a " << screenWidth << " x " << screenHeight << " screenshot from " << argv[2] << '\n';
        return 3;
    }

    tg::checks::HeadlessTwin twin("hover-check", tg::ui::Size{screenWidth, screenHeight});
    tg::ui::Application* app = twin.app();
    if (!app)
        return 1;
    const auto dot = wanted.find('.');
    tg::ui::Window* owner = dot == std::string::npos ? app->mainWindow() : app->findWindow(wanted.substr(0, dot));
    auto* button = owner ? dynamic_cast<tg::ui::Picture*>(owner->find(dot == std::string::npos ? wanted : wanted.substr(dot + 1))) : nullptr;
    if (!button || !button->graphic()) {
        std::cerr << "the program has no picture button " << wanted << '\n';
        return 1;
    }
    // Freshly started, the button shows its normal picture.
    const tg::GraphicPtr normal = button->graphic();
    const tg::GraphicPtr hover = tg::loadProgramGraphic("BITMAP", normal->id + 1);

    const double scale = std::min(screenWidth / 800.0, screenHeight / 600.0);
    const double offsetX = (screenWidth - 800 * scale) / 2;
    const double offsetY = (screenHeight - 600 * scale) / 2;
    const tg::ui::Rect window = owner->screenBounds();
    const tg::ui::Point origin = button->windowOrigin();
    const double left = window.left + origin.x;
    const double top = window.top + origin.y;
    // Means over the points where the pictures differ: a point's place on the
    // screen is off by a fraction of a pixel at most, which moves means little.
    Rgb seen{};
    Rgb wantNormal{};
    Rgb wantHover{};
    int points = 0;
    for (int sy = static_cast<int>(offsetY + top * scale) + 1; sy < offsetY + (top + normal->height) * scale - 1; ++sy)
        for (int sx = static_cast<int>(offsetX + left * scale) + 1; sx < offsetX + (left + normal->width) * scale - 1; ++sx) {
            // Where the centre of this screen point falls on the picture.
            const double x = (sx + 0.5 - offsetX) / scale - left;
            const double y = (sy + 0.5 - offsetY) / scale - top;
            const Rgb a = sample(*normal, x, y);
            const Rgb b = sample(*hover, x, y);
            if (distance(a, b) < 60)
                continue;
            const Rgb here = pixelAt(shot.get(), sx, sy);
            for (std::size_t c = 0; c < 3; ++c) {
                seen[c] += here[c];
                wantNormal[c] += a[c];
                wantHover[c] += b[c];
            }
            ++points;
        }
    if (points == 0) {
        std::cerr << "bitmaps " << normal->id << " and " << hover->id << " do not differ\n";
        return 1;
    }
    for (std::size_t c = 0; c < 3; ++c) {
        seen[c] /= points;
        wantNormal[c] /= points;
        wantHover[c] /= points;
    }
    // How far the screen lies from the normal picture towards the hover twin,
    // along the colour change between them: 0 for the normal one, 1 for the twin.
    double along = 0;
    double length = 0;
    for (std::size_t c = 0; c < 3; ++c) {
        along += (seen[c] - wantNormal[c]) * (wantHover[c] - wantNormal[c]);
        length += (wantHover[c] - wantNormal[c]) * (wantHover[c] - wantNormal[c]);
    }
    const double share = along / length;
    std::cerr << wanted << " over " << points << " points: RGB " << seen[0] << "," << seen[1] << "," << seen[2] << "; bitmap "
              << normal->id << " " << wantNormal[0] << "," << wantNormal[1] << "," << wantNormal[2] << "; bitmap " << hover->id << " "
              << wantHover[0] << "," << wantHover[1] << "," << wantHover[2] << "; " << share << " of the way to the twin\n";
    if (share > 0.75)
        std::cout << "hover\n";
    else if (share < 0.25)
        std::cout << "normal\n";
    else
        std::cout << "neither\n";
    return 0;
}
