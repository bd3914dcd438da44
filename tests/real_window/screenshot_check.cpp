// Compares a screenshot of the real window with what the toolkit drew: the
// program starts once more on the headless backend with the same settings
// store, and every visible panel of its main window must show
// that panel's colour, and every picture that fills its control the mean colour of what it
// shows, in the screenshot, mapped through the scaling that fits the 800 x 600
// canvas on the screen.
// With --cards it prints instead what each card of the small board shows:
// "face", "back" or "gone". With --where it prints where a control's centre
// lies on the screen (for xdotool); CONTROL is "Name" in the main window or
// "TForm2.Name" in another. With --window the screenshot must show that window
// where it lies on the canvas: its colour wherever no control of it lies, and
// its pictures. With --colour it counts the points inside a control that show
// exactly the colour given, and there must be some.
// Usage: screenshot_check [--cards] SCREENSHOT.bmp WIDTH HEIGHT
//        screenshot_check --where CONTROL WIDTH HEIGHT
//        screenshot_check --window CLASS SCREENSHOT.bmp WIDTH HEIGHT
//        screenshot_check --colour CONTROL RED GREEN BLUE SCREENSHOT.bmp WIDTH HEIGHT
// Exit codes: 0 match, 1 mismatch, 3 the screenshot is not yet at the screen size.
#include "headless_twin.h"
#include "ui/application.h"
#include "ui/controls.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <functional>
#include <memory>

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

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc >= 5 ? argv[1] : "";
    if (!(argc == 4 || (argc == 5 && (mode == "--cards" || mode == "--where")) || (argc == 6 && mode == "--window") ||
          (argc == 9 && mode == "--colour"))) {
        std::cerr << "usage: screenshot_check [--cards] SCREENSHOT.bmp WIDTH HEIGHT\n"
                     "       screenshot_check --where CONTROL WIDTH HEIGHT\n"
                     "       screenshot_check --window CLASS SCREENSHOT.bmp WIDTH HEIGHT\n"
                     "       screenshot_check --colour CONTROL RED GREEN BLUE SCREENSHOT.bmp WIDTH HEIGHT\n";
        return 2;
    }
    const char* file = argv[argc - 3];
    const int screenWidth = std::atoi(argv[argc - 2]);
    const int screenHeight = std::atoi(argv[argc - 1]);
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> shot(mode == "--where" ? nullptr : SDL_LoadBMP(file), SDL_FreeSurface);
    if (mode == "--where") {
        // No screenshot to read.
    } else if (!shot) {
        std::cerr << "cannot read " << file << ": " << SDL_GetError() << '\n';
        return 3;
    } else if (shot->w != screenWidth || shot->h != screenHeight) {
        std::cerr << "screenshot is " << shot->w << " x " << shot->h << ", the screen " << screenWidth << " x " << screenHeight << '\n';
        return 3;
    }

    // Measured for the same screen, so its labels are as wide as the real ones.
    tg::checks::HeadlessTwin twin("screenshot-check", tg::ui::Size{screenWidth, screenHeight});
    tg::ui::Application* app = twin.app();
    if (!app)
        return 1;
    tg::ui::Window& main = *app->mainWindow();

    // The canvas is scaled by the same factor both ways and centred.
    const double scale = std::min(screenWidth / 800.0, screenHeight / 600.0);
    const double offsetX = (screenWidth - 800 * scale) / 2;
    const double offsetY = (screenHeight - 600 * scale) / 2;
    int checked = 0;
    int failures = 0;
    const auto report = [&](tg::ui::Control& control, Pixel seen, Pixel want, int tolerance) {
        const bool same = std::abs(seen.red - want.red) <= tolerance && std::abs(seen.green - want.green) <= tolerance &&
                          std::abs(seen.blue - want.blue) <= tolerance;
        std::cout << control.name() << ": RGB " << seen.red << "," << seen.green << "," << seen.blue
                  << (same ? " matches " : " differs from ") << want.red << "," << want.green << "," << want.blue << '\n';
        ++checked;
        if (!same)
            ++failures;
    };
    // The mean colour of the middle half of a control on the screen; means do not mind scaling and filtering.
    const auto seenMean = [&](tg::ui::Control& control) {
        const tg::ui::Rect screen = control.window()->screenBounds();
        const tg::ui::Point origin = control.windowOrigin();
        const int left = static_cast<int>(offsetX + (screen.left + origin.x + control.width() / 4.0) * scale);
        const int top = static_cast<int>(offsetY + (screen.top + origin.y + control.height() / 4.0) * scale);
        const int width = std::max(1, static_cast<int>(control.width() / 2.0 * scale));
        const int height = std::max(1, static_cast<int>(control.height() / 2.0 * scale));
        long red = 0, green = 0, blue = 0;
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x) {
                const Pixel p = pixelAt(shot.get(), x, y);
                red += p.red;
                green += p.green;
                blue += p.blue;
            }
        const long count = static_cast<long>(width) * height;
        return Pixel{static_cast<int>(red / count), static_cast<int>(green / count), static_cast<int>(blue / count)};
    };
    const auto pictureMean = [](const tg::Graphic& graphic, std::size_t frame) {
        long red = 0, green = 0, blue = 0, count = 0;
        for (int y = graphic.height / 4; y < graphic.height * 3 / 4; ++y)
            for (int x = graphic.width / 4; x < graphic.width * 3 / 4; ++x) {
                const std::uint32_t argb = graphic.frames[frame].pixels[static_cast<std::size_t>(y * graphic.width + x)];
                red += (argb >> 16) & 0xFF;
                green += (argb >> 8) & 0xFF;
                blue += argb & 0xFF;
                ++count;
            }
        return Pixel{static_cast<int>(red / count), static_cast<int>(green / count), static_cast<int>(blue / count)};
    };
    // "Name" is a control of the main window, "TForm2.Name" one of another window.
    const auto findControl = [&](const std::string& wanted) -> tg::ui::Control* {
        const auto dot = wanted.find('.');
        tg::ui::Window* owner = dot == std::string::npos ? &main : app->findWindow(wanted.substr(0, dot));
        tg::ui::Control* control = owner ? owner->find(dot == std::string::npos ? wanted : wanted.substr(dot + 1)) : nullptr;
        if (!control)
            std::cerr << "the program has no control " << wanted << '\n';
        return control;
    };
    if (mode == "--colour") {
        tg::ui::Control* control = findControl(argv[2]);
        if (!control)
            return 1;
        const Pixel want{std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5])};
        const tg::ui::Rect screen = control->window()->screenBounds();
        const tg::ui::Point origin = control->windowOrigin();
        const int left = static_cast<int>(offsetX + (screen.left + origin.x) * scale);
        const int top = static_cast<int>(offsetY + (screen.top + origin.y) * scale);
        const int right = static_cast<int>(offsetX + (screen.left + origin.x + control->width()) * scale);
        const int bottom = static_cast<int>(offsetY + (screen.top + origin.y + control->height()) * scale);
        int matching = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const Pixel p = pixelAt(shot.get(), x, y);
                matching += p.red == want.red && p.green == want.green && p.blue == want.blue;
            }
        std::cout << control->name() << ": " << matching << " of " << (right - left) * (bottom - top) << " points RGB "
                  << want.red << "," << want.green << "," << want.blue << '\n';
        return matching > 0 ? 0 : 1;
    }
    if (mode == "--where") {
        tg::ui::Control* control = findControl(file);
        if (!control)
            return 1;
        const tg::ui::Rect screen = control->window()->screenBounds();
        const tg::ui::Point origin = control->windowOrigin();
        std::cout << static_cast<int>(offsetX + (screen.left + origin.x + control->width() / 2.0) * scale) << ' '
                  << static_cast<int>(offsetY + (screen.top + origin.y + control->height() / 2.0) * scale) << '\n';
        return 0;
    }
    if (mode == "--cards") {
        const tg::ui::Color board = main.get<tg::ui::Panel>("pnlTwo").color();
        for (int k = 1; k <= 4; ++k) {
            auto& cell = main.get<tg::ui::Picture>("img4_" + std::to_string(k));
            const Pixel seen = seenMean(cell);
            const Pixel back = pictureMean(*cell.graphic(), 0);
            const auto near = [&](Pixel want, int tolerance) {
                return std::abs(seen.red - want.red) <= tolerance && std::abs(seen.green - want.green) <= tolerance &&
                       std::abs(seen.blue - want.blue) <= tolerance;
            };
            std::cout << (k > 1 ? " " : "") << cell.name() << '='
                      << (near({board.red(), board.green(), board.blue()}, 4) ? "gone" : near(back, 10) ? "back" : "face");
        }
        std::cout << '\n';
        return 0;
    }
    // Pictures that fill their control show the mean of what they show.
    const auto checkPicture = [&](tg::ui::Control& control) {
        if (auto* picture = dynamic_cast<tg::ui::Picture*>(&control); picture && picture->graphic() &&
            (picture->stretch() || (picture->graphic()->width == control.width() && picture->graphic()->height == control.height())))
            report(control, seenMean(control), pictureMean(*picture->graphic(), picture->currentFrame()), 10);
    };
    if (mode == "--window") {
        tg::ui::Window* window = app->findWindow(argv[2]);
        if (!window) {
            std::cerr << "the program has no window " << argv[2] << '\n';
            return 1;
        }
        // The window's colour on a grid over its client area, wherever the point is on none of its controls.
        // The lockdown warning is left out too: whether it shows is the real desktop's answer, not this copy's.
        const tg::ui::Color want = window->color();
        const tg::ui::Rect screen = window->screenBounds();
        const tg::ui::Control* warning = window->find("lblLockdownWarning");
        int background = 0;
        int differing = 0;
        for (int y = 5; y < screen.height; y += 10) {
            for (int x = 5; x < screen.width; x += 10) {
                if (window->controlAt({x, y}) != window)
                    continue;
                if (warning && tg::ui::Rect{warning->left(), warning->top(), warning->width(), warning->height()}.contains({x, y}))
                    continue;
                const Pixel seen = pixelAt(shot.get(), static_cast<int>(offsetX + (screen.left + x) * scale),
                                           static_cast<int>(offsetY + (screen.top + y) * scale));
                ++background;
                if (std::abs(seen.red - want.red()) > 2 || std::abs(seen.green - want.green()) > 2 || std::abs(seen.blue - want.blue()) > 2) {
                    if (differing++ < 5)
                        std::cout << "background at " << x << "," << y << ": RGB " << seen.red << "," << seen.green << "," << seen.blue << '\n';
                }
            }
        }
        std::cout << window->className() << " background: " << background - differing << " of " << background << " points RGB "
                  << want.red() << "," << want.green() << "," << want.blue() << '\n';
        std::function<void(tg::ui::Control&)> pictures = [&](tg::ui::Control& control) {
            if (!control.visible())
                return;
            checkPicture(control);
            for (auto& child : control.children())
                pictures(*child);
        };
        // The copy never shows the window: its controls are what it would show.
        for (auto& child : window->children())
            pictures(*child);
        return differing == 0 && failures == 0 && background > 0 ? 0 : 1;
    }
    // Panels show their colour; pictures that fill their control the mean of what they show.
    std::function<void(tg::ui::Control&)> visit = [&](tg::ui::Control& control) {
        if (!control.visible())
            return;
        if (dynamic_cast<tg::ui::Panel*>(&control) && control.parent() == &main) {
            const tg::ui::Color want = control.color();
            const tg::ui::Point origin = control.windowOrigin();
            // A panel's colour just inside its top left corner, where no child lies in this layout.
            const int x = static_cast<int>(offsetX + (origin.x + 2) * scale);
            const int y = static_cast<int>(offsetY + (origin.y + 2) * scale);
            report(control, pixelAt(shot.get(), x, y), {want.red(), want.green(), want.blue()}, 2);
        }
        checkPicture(control);
        for (auto& child : control.children())
            visit(*child);
    };
    visit(main);
    if (checked == 0) {
        std::cerr << "the main window has no visible panel to compare\n";
        return 1;
    }
    return failures == 0 ? 0 : 1;
}
