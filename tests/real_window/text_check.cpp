// Whether the real window shows texts whole: the program runs once more
// headless on a copy of the real run's store, measuring its texts for the
// same screen, and each named control's texts are placed and rasterised as
// the SDL backend draws them (screenTexts, FontLibrary::render). Every point
// the rasteriser inks fully must show exactly the text's colour in the
// screenshot; a text cut by its box, or drawn elsewhere, leaves points of
// the background there instead.
// Usage: text_check SCREENSHOT.bmp WIDTH HEIGHT CONTROL...
//   CONTROL is "Name" in the main window or "TForm2.Name" in another.
// Exit codes: 0 every text whole, 1 a text not whole, 2 usage, 3 the screenshot is not yet at the screen size.
#include "headless_twin.h"
#include "text/screen_text.h"
#include "ui/application.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>

namespace {

std::uint32_t rgbAt(SDL_Surface* surface, int x, int y)
{
    Uint32 value = 0;
    const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    std::memcpy(&value, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(value, surface->format, &r, &g, &b);
    return tg::ui::Color::rgb(r, g, b).value;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::cerr << "usage: text_check SCREENSHOT.bmp WIDTH HEIGHT CONTROL...\n";
        return 2;
    }
    const int screenWidth = std::atoi(argv[2]);
    const int screenHeight = std::atoi(argv[3]);
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> shot(SDL_LoadBMP(argv[1]), SDL_FreeSurface);
    if (!shot) {
        std::cerr << "cannot read " << argv[1] << ": " << SDL_GetError() << '\n';
        return 3;
    }
    if (shot->w != screenWidth || shot->h != screenHeight) {
        std::cerr << "screenshot is " << shot->w << " x " << shot->h << ", the screen " << screenWidth << " x " << screenHeight << '\n';
        return 3;
    }

    tg::checks::HeadlessTwin twin("text-check", tg::ui::Size{screenWidth, screenHeight});
    tg::ui::Application* app = twin.app();
    if (!app)
        return 1;
    const tg::CanvasOnScreen canvas = twin.backend().canvas();
    tg::FontLibrary fonts;
    int failures = 0;
    for (int i = 4; i < argc; ++i) {
        const std::string wanted = argv[i];
        const auto dot = wanted.find('.');
        tg::ui::Window* owner = dot == std::string::npos ? app->mainWindow() : app->findWindow(wanted.substr(0, dot));
        tg::ui::Control* control = owner ? owner->find(dot == std::string::npos ? wanted : wanted.substr(dot + 1)) : nullptr;
        if (!control) {
            std::cerr << "the program has no control " << wanted << '\n';
            return 1;
        }
        const tg::ui::Rect window = control->window()->screenBounds();
        const tg::ui::Point origin = control->windowOrigin();
        const auto texts = tg::screenTexts(*control, window.left + origin.x, window.top + origin.y, canvas, fonts, twin.backend());
        if (texts.empty()) {
            std::cout << wanted << ": no text\n";
            ++failures;
        }
        for (const tg::ScreenText& text : texts) {
            SDL_Surface* ink = fonts.render(text.font, canvas.scale, text.text, text.color);
            int full = 0;
            int shown = 0;
            int rightmostMissing = -1;
            for (int row = 0; row < ink->h; ++row) {
                const auto* pixels = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(ink->pixels) + row * ink->pitch);
                for (int column = 0; column < ink->w; ++column) {
                    Uint8 r = 0, g = 0, b = 0, a = 0;
                    SDL_GetRGBA(pixels[column], ink->format, &r, &g, &b, &a);
                    if (a != 255)
                        continue;
                    ++full;
                    const int x = text.x + column;
                    const int y = text.y + row;
                    if (x >= 0 && y >= 0 && x < shot->w && y < shot->h && rgbAt(shot.get(), x, y) == text.color.value)
                        ++shown;
                    else
                        rightmostMissing = std::max(rightmostMissing, x);
                }
            }
            SDL_FreeSurface(ink);
            std::cout << wanted << " \"" << text.text << "\" at " << text.x << "," << text.y << ": " << shown << " of " << full
                      << " fully inked points show its colour";
            if (shown != full || full == 0) {
                std::cout << " (the rightmost missing at x " << rightmostMissing << ")";
                ++failures;
            }
            std::cout << '\n';
        }
    }
    return failures == 0 ? 0 : 1;
}
