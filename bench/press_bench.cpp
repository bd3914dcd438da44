// A press to the pixels changing on the screen, measured from outside the
// program as a user's machine sees it: an X client presses the mouse button
// with XTest at a point of the screen and reads the screen around that point
// (XGetImage) until it differs from before the press.
//
//   press_bench ROUNDS X Y [RESET_X RESET_Y]
//
// With a reset point each round first clicks there and waits 700 ms (the
// game's New Game button: every card face down again). Prints the median,
// minimum and maximum in milliseconds; a round with no change within 2 s is a
// failure (exit code 1).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int half = 8;

std::vector<char> region(Display* display, int x, int y)
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), x - half, y - half, 2 * half, 2 * half, AllPlanes, ZPixmap);
    if (!image)
        return {};
    std::vector<char> bytes(image->data, image->data + static_cast<std::size_t>(image->bytes_per_line) * image->height);
    XDestroyImage(image);
    return bytes;
}

void click(Display* display, int x, int y)
{
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 6) {
        std::cerr << "usage: press_bench ROUNDS X Y [RESET_X RESET_Y]\n";
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    const int x = std::atoi(argv[2]);
    const int y = std::atoi(argv[3]);
    Display* display = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!display || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
        std::cerr << "press_bench: no X display with XTest\n";
        return 2;
    }
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        if (argc == 6) {
            click(display, std::atoi(argv[4]), std::atoi(argv[5]));
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
        }
        XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
        XSync(display, False);
        const std::vector<char> before = region(display, x, y);
        const auto pressed = Clock::now();
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XFlush(display);
        bool changed = false;
        while (Clock::now() - pressed < std::chrono::seconds(2)) {
            if (region(display, x, y) != before) {
                changed = true;
                break;
            }
        }
        if (!changed) {
            std::cerr << "press_bench: round " << round + 1 << ": nothing changed at " << x << "," << y << " within 2 s\n";
            return 1;
        }
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - pressed).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::sort(times.begin(), times.end());
    std::cout << "press to pixels: median " << times[times.size() / 2] << " ms (min " << times.front() << ", max " << times.back()
              << ") over " << times.size() << " presses\n";
    XCloseDisplay(display);
    return 0;
}
