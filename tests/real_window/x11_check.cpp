// What the real-window tests of the keyboard lockdown ask the X server, and
// the other client they need.
// Usage: x11_check grab            tries to grab the keyboard as another client
//                                  would: prints "grabbed" (exit 0) or why not (exit 1)
//        x11_check state WINDOW    prints "mapped=0|1 focused=0|1 X Y WIDTH HEIGHT" of a
//                                  top-level window (the focus may rest on a child of it)
//        x11_check saver           prints the MIT-SCREEN-SAVER state: "on", "off" or "disabled"
//        x11_check window NAME     maps a plain window of that name and keeps it until killed
//        x11_check close WINDOW    asks the window manager to close the window, as a taskbar does
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/scrnsaver.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

Window windowArgument(const char* text)
{
    return static_cast<Window>(std::strtoul(text, nullptr, 0));
}

// Whether `inner` is `outer` or lies inside it.
bool within(Display* display, Window inner, Window outer)
{
    while (inner != None && inner != PointerRoot) {
        if (inner == outer)
            return true;
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, inner, &root, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        if (parent == root)
            return false;
        inner = parent;
    }
    return false;
}

int grab(Display* display)
{
    const int status = XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    switch (status) {
    case GrabSuccess:
        XUngrabKeyboard(display, CurrentTime);
        XSync(display, False);
        std::cout << "grabbed\n";
        return 0;
    case AlreadyGrabbed:
        std::cout << "already-grabbed\n";
        return 1;
    case GrabFrozen:
        std::cout << "frozen\n";
        return 1;
    default:
        std::cout << "refused " << status << "\n";
        return 1;
    }
}

int state(Display* display, Window window)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) {
        std::cout << "gone\n";
        return 1;
    }
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    std::cout << "mapped=" << (attributes.map_state == IsViewable ? 1 : 0) << " focused=" << (within(display, focus, window) ? 1 : 0)
              << " " << x << " " << y << " " << attributes.width << " " << attributes.height << "\n";
    return 0;
}

int saver(Display* display)
{
    int event = 0;
    int error = 0;
    if (!XScreenSaverQueryExtension(display, &event, &error)) {
        std::cerr << "the X server has no MIT-SCREEN-SAVER extension\n";
        return 2;
    }
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    XScreenSaverQueryInfo(display, DefaultRootWindow(display), info);
    std::cout << (info->state == ScreenSaverOn ? "on" : info->state == ScreenSaverOff ? "off" : "disabled") << "\n";
    XFree(info);
    return 0;
}

int window(Display* display, const char* name)
{
    const Window w = XCreateSimpleWindow(display, DefaultRootWindow(display), 50, 50, 300, 200, 0, 0, 0xFFFFFF);
    XStoreName(display, w, name);
    XSelectInput(display, w, ExposureMask);
    XMapWindow(display, w);
    XFlush(display);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
    }
}

int close(Display* display, Window target)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2; // from a pager or taskbar
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(display, False);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::cerr << "x11_check: no X display\n";
        return 2;
    }
    if (command == "grab" && argc == 2)
        return grab(display);
    if (command == "state" && argc == 3)
        return state(display, windowArgument(argv[2]));
    if (command == "saver" && argc == 2)
        return saver(display);
    if (command == "window" && argc == 3)
        return window(display, argv[2]);
    if (command == "close" && argc == 3)
        return close(display, windowArgument(argv[2]));
    std::cerr << "usage: x11_check grab | state WINDOW | saver | window NAME | close WINDOW\n";
    return 2;
}
