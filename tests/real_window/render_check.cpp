// What the real-window tests of drawing read from the screen itself (the X
// server's root window, as the user sees it), with the program's controls
// placed by a copy of the program started on the headless backend with the
// same settings store, mapped through the scaling that fits the 800 x 600
// canvas on the screen.
// Usage: render_check grab FILE.ppm
//            writes what the screen shows now
//        render_check sharpness SHOT.ppm CONTROL...
//            prints the share of intermediate levels among the text pixels
//            of the labels: pixels neither their background nor their ink
//        render_check changed BEFORE.ppm AFTER.ppm MUST_CHANGE MAY_CHANGE...
//            every pixel that differs lies inside one of the controls named,
//            and some inside MUST_CHANGE; prints the counts
// Exit codes: 0 as stated, 1 not, 2 a usage or reading error.
#include "headless_twin.h"
#include "ui/application.h"
#include "ui/controls.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>


#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <algorithm>
#include <optional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

bool grab(const std::string& file)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image)
        return false;
    std::ofstream out(file, std::ios::binary);
    out << "P6\n" << image->width << ' ' << image->height << "\n255\n";
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            const char bytes[3] = {static_cast<char>((pixel & image->red_mask) >> 16), static_cast<char>((pixel & image->green_mask) >> 8),
                                   static_cast<char>(pixel & image->blue_mask)};
            out.write(bytes, 3);
        }
    XDestroyImage(image);
    XCloseDisplay(display);
    return static_cast<bool>(out);
}

std::unique_ptr<Image> readPpm(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    auto image = std::make_unique<Image>();
    int maximum = 0;
    in >> magic >> image->width >> image->height >> maximum;
    in.get();
    if (!in || magic != "P6" || maximum != 255)
        return nullptr;
    image->rgb.resize(static_cast<std::size_t>(image->width) * image->height * 3);
    in.read(reinterpret_cast<char*>(image->rgb.data()), static_cast<std::streamsize>(image->rgb.size()));
    return in ? std::move(image) : nullptr;
}

// A rectangle of the screen, x0 <= x < x1: the canvas rectangle's edges mapped one by one.
struct Area {
    int x0, y0, x1, y1;
    bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "grab" && argc == 3)
        return grab(argv[2]) ? 0 : 2;
    if (!((mode == "sharpness" && argc >= 4) || (mode == "changed" && argc >= 5))) {
        std::cerr << "usage: render_check grab FILE.ppm\n"
                     "       render_check sharpness SHOT.ppm CONTROL...\n"
                     "       render_check changed BEFORE.ppm AFTER.ppm MUST_CHANGE MAY_CHANGE...\n";
        return 2;
    }
    const auto shot = readPpm(argv[2]);
    const auto other = mode == "changed" ? readPpm(argv[3]) : nullptr;
    if (!shot || (mode == "changed" && (!other || other->width != shot->width || other->height != shot->height))) {
        std::cerr << "cannot read the screenshots\n";
        return 2;
    }

    tg::checks::HeadlessTwin twin("render-check");
    tg::ui::Application* app = twin.app();
    if (!app)
        return 2;
    const double scale = std::min(shot->width / 800.0, shot->height / 600.0);
    const double offsetX = (shot->width - 800 * scale) / 2;
    const double offsetY = (shot->height - 600 * scale) / 2;
    const auto areaOf = [&](const std::string& name) -> std::optional<std::pair<Area, tg::ui::Control*>> {
        tg::ui::Control* control = app->mainWindow()->find(name);
        if (!control) {
            std::cerr << "the main window has no control " << name << '\n';
            return std::nullopt;
        }
        const tg::ui::Rect r = control->canvasBounds();
        const auto sx = [&](int v) { return static_cast<int>(std::floor(offsetX + v * scale)); };
        const auto sy = [&](int v) { return static_cast<int>(std::floor(offsetY + v * scale)); };
        return std::pair{Area{sx(r.left), sy(r.top), sx(r.right()), sy(r.bottom())}, control};
    };

    if (mode == "sharpness") {
        long ink = 0;
        long between = 0;
        for (int i = 3; i < argc; ++i) {
            const auto found = areaOf(argv[i]);
            if (!found)
                return 2;
            const auto [area, control] = *found;
            const tg::ui::Color background = control->color();
            const tg::ui::Color text = control->font().color;
            const auto near = [](const unsigned char* p, tg::ui::Color c, int tolerance) {
                return std::abs(p[0] - c.red()) <= tolerance && std::abs(p[1] - c.green()) <= tolerance &&
                       std::abs(p[2] - c.blue()) <= tolerance;
            };
            for (int y = area.y0; y < area.y1; ++y)
                for (int x = area.x0; x < area.x1; ++x) {
                    const unsigned char* p = shot->at(x, y);
                    if (near(p, background, 2))
                        continue;
                    if (near(p, text, 2))
                        ++ink;
                    else
                        ++between;
                }
        }
        if (ink + between == 0) {
            std::cerr << "no text pixels in the labels\n";
            return 1;
        }
        std::cout << static_cast<double>(between) / static_cast<double>(ink + between) << '\n';
        return 0;
    }

    std::vector<Area> allowed;
    for (int i = 4; i < argc; ++i) {
        const auto found = areaOf(argv[i]);
        if (!found)
            return 2;
        allowed.push_back(found->first);
    }
    long inside = 0;
    long outside = 0;
    for (int y = 0; y < shot->height; ++y)
        for (int x = 0; x < shot->width; ++x) {
            if (std::equal(shot->at(x, y), shot->at(x, y) + 3, other->at(x, y)))
                continue;
            bool anywhere = false;
            for (const Area& area : allowed)
                anywhere = anywhere || area.contains(x, y);
            if (!anywhere && outside++ < 5)
                std::cout << "changed outside the controls at " << x << "," << y << '\n';
            if (allowed.front().contains(x, y))
                ++inside;
        }
    const Area& card = allowed.front();
    std::cout << argv[4] << " (" << card.x0 << "," << card.y0 << " to " << card.x1 << "," << card.y1 << "): " << inside
              << " pixels changed; elsewhere outside the controls named: " << outside << '\n';
    return inside > 0 && outside == 0 ? 0 : 1;
}
