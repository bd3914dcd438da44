// A touch and a mouse click to the pixels changing, in one run, both sent the
// same way: through mutter's remote-desktop session (gnome-shell or mutter run
// headless, with pipewire for the screen cast that places touches), read back
// from the game's window on the compositor's Xwayland (XGetImage) until the
// region around the point differs from before.
//
//   touch_bench ROUNDS WINDOW X Y RESET_X RESET_Y WARM_X WARM_Y
//
// WINDOW is the game's X window (xdotool search), X Y a card's centre on the
// screen, RESET the New Game button (tapped before each measurement, then 700
// ms for the board to settle), WARM a harmless point for the warm-up tap the
// session loses. Each round measures, in turn: a tap (finger down and up at
// once) from the down; a finger resting on the card, from the down; a mouse
// click (press and release at once) from the press. Prints the median,
// minimum and maximum of each in milliseconds; a round with no change within
// 2 s is a failure (exit code 1).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <systemd/sd-bus.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int half = 8;
constexpr const char* remoteDesktop = "org.gnome.Mutter.RemoteDesktop";
constexpr const char* screenCast = "org.gnome.Mutter.ScreenCast";

void check(int result, const sd_bus_error& error, const std::string& what)
{
    if (result < 0)
        throw std::runtime_error(what + ": " + (error.message ? error.message : std::to_string(result)));
}

// One remote-desktop session with its linked screen cast, kept for the whole run.
class Session {
public:
    Session()
    {
        if (sd_bus_open_user(&bus_) < 0)
            throw std::runtime_error("no session bus (DBUS_SESSION_BUS_ADDRESS)");
        session_ = callForPath(remoteDesktop, "/org/gnome/Mutter/RemoteDesktop", "org.gnome.Mutter.RemoteDesktop", "CreateSession");
        sd_bus_error error = SD_BUS_ERROR_NULL;
        char* id = nullptr;
        check(sd_bus_get_property_string(bus_, remoteDesktop, session_.c_str(), "org.gnome.Mutter.RemoteDesktop.Session",
                                         "SessionId", &error, &id),
              error, "SessionId");
        const std::string sessionId = id;
        std::free(id);
        sd_bus_message* reply = nullptr;
        check(sd_bus_call_method(bus_, screenCast, "/org/gnome/Mutter/ScreenCast", "org.gnome.Mutter.ScreenCast", "CreateSession",
                                 &error, &reply, "a{sv}", 1, "remote-desktop-session-id", "s", sessionId.c_str()),
              error, "ScreenCast.CreateSession");
        const std::string cast = readPath(reply);
        check(sd_bus_call_method(bus_, screenCast, cast.c_str(), "org.gnome.Mutter.ScreenCast.Session", "RecordMonitor", &error,
                                 &reply, "sa{sv}", "", 0),
              error, "RecordMonitor");
        stream_ = readPath(reply);
        call("Start", "");
    }
    ~Session()
    {
        sd_bus_error error = SD_BUS_ERROR_NULL;
        sd_bus_call_method(bus_, remoteDesktop, session_.c_str(), "org.gnome.Mutter.RemoteDesktop.Session", "Stop", &error, nullptr, "");
        sd_bus_error_free(&error);
        sd_bus_flush_close_unref(bus_);
    }

    void touchDown(int x, int y) { call("NotifyTouchDown", "sudd", stream_.c_str(), 0u, double(x), double(y)); }
    void touchUp() { call("NotifyTouchUp", "u", 0u); }
    void pointerTo(int x, int y) { call("NotifyPointerMotionAbsolute", "sdd", stream_.c_str(), double(x), double(y)); }
    void button(bool pressed) { call("NotifyPointerButton", "ib", 0x110, pressed ? 1 : 0); }

private:
    template <class... Args> void call(const char* method, const char* signature, Args... args)
    {
        sd_bus_error error = SD_BUS_ERROR_NULL;
        const int result = sd_bus_call_method(bus_, remoteDesktop, session_.c_str(), "org.gnome.Mutter.RemoteDesktop.Session", method,
                                              &error, nullptr, signature, args...);
        check(result, error, method);
    }
    std::string callForPath(const char* service, const char* path, const char* interface, const char* method)
    {
        sd_bus_error error = SD_BUS_ERROR_NULL;
        sd_bus_message* reply = nullptr;
        check(sd_bus_call_method(bus_, service, path, interface, method, &error, &reply, ""), error, method);
        return readPath(reply);
    }
    static std::string readPath(sd_bus_message* reply)
    {
        const char* path = nullptr;
        const int result = sd_bus_message_read(reply, "o", &path);
        std::string value = result >= 0 && path ? path : "";
        sd_bus_message_unref(reply);
        if (value.empty())
            throw std::runtime_error("no object path in the reply");
        return value;
    }

    sd_bus* bus_ = nullptr;
    std::string session_;
    std::string stream_;
};

std::vector<char> region(Display* display, Window window, int x, int y)
{
    XImage* image = XGetImage(display, window, x - half, y - half, 2 * half, 2 * half, AllPlanes, ZPixmap);
    if (!image)
        return {};
    std::vector<char> bytes(image->data, image->data + static_cast<std::size_t>(image->bytes_per_line) * image->height);
    XDestroyImage(image);
    return bytes;
}

void pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 9) {
        std::cerr << "usage: touch_bench ROUNDS WINDOW X Y RESET_X RESET_Y WARM_X WARM_Y\n";
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    const Window window = std::strtoul(argv[2], nullptr, 0);
    const int x = std::atoi(argv[3]);
    const int y = std::atoi(argv[4]);
    const int resetX = std::atoi(argv[5]);
    const int resetY = std::atoi(argv[6]);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::cerr << "touch_bench: no X display\n";
        return 2;
    }
    try {
        Session session;
        // The session's first gesture is lost while its touch screen appears; its pointer comes with its first motion.
        session.touchDown(std::atoi(argv[7]), std::atoi(argv[8]));
        session.touchUp();
        session.pointerTo(std::atoi(argv[7]), std::atoi(argv[8]));
        pause(500);
        const std::vector<std::pair<std::string, std::function<void()>>> kinds = {
            {"tap (finger down and up at once), from the down",
             [&] {
                 session.touchDown(x, y);
                 session.touchUp();
             }},
            {"finger resting on the card, from the down", [&] { session.touchDown(x, y); }},
            {"mouse click (press and release at once), from the press",
             [&] {
                 session.button(true);
                 session.button(false);
             }},
        };
        std::map<std::string, std::vector<double>> times;
        for (int round = 0; round < rounds; ++round) {
            for (const auto& [name, act] : kinds) {
                session.touchDown(resetX, resetY);
                session.touchUp();
                pause(700);
                // The pointer waits on the card, as a mouse user's would before the click.
                session.pointerTo(x, y);
                pause(100);
                XSync(display, False);
                const std::vector<char> before = region(display, window, x, y);
                const auto started = Clock::now();
                act();
                bool changed = false;
                while (Clock::now() - started < std::chrono::seconds(2)) {
                    if (region(display, window, x, y) != before) {
                        changed = true;
                        break;
                    }
                }
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
                if (name.starts_with("finger resting"))
                    session.touchUp();
                if (!changed) {
                    std::cerr << "touch_bench: round " << round + 1 << ", " << name << ": nothing changed within 2 s\n";
                    return 1;
                }
                times[name].push_back(ms);
            }
        }
        for (const auto& [name, act] : kinds) {
            auto& values = times[name];
            std::sort(values.begin(), values.end());
            std::cout << name << ": median " << values[values.size() / 2] << " ms (min " << values.front() << ", max "
                      << values.back() << ") over " << values.size() << "\n";
        }
    } catch (const std::exception& error) {
        std::cerr << "touch_bench: " << error.what() << '\n';
        return 1;
    }
    XCloseDisplay(display);
    return 0;
}
