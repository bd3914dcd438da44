// A touch and a mouse click to the pixels changing, in one run, both sent the
// same way: through mutter's remote-desktop session (gnome-shell or mutter run
// headless, with pipewire for the screen cast that places touches), read back
// from the game's window on the compositor's Xwayland (XGetImage) until the
// region around the point differs from before.
//
//   touch_bench ROUNDS X Y RESET_X RESET_Y WARM_X WARM_Y PROGRAM [ARGS...]
//
// X Y is a card's centre on the screen, RESET the New Game button (tapped
// before each measurement, then 700 ms for the board to settle), WARM a
// harmless point for the warm-up tap the session loses. The program is started
// once the session's touch screen exists (SDL finds touch devices when it
// starts), its window found by its name "Tilegrove", and ended with SIGTERM. Each round measures, in turn: a tap of 50 ms from its lift
// (a tap acts there); a finger resting on the card, from the down (it acts
// after the toolkit's hold time); a mouse click (press and release at once)
// from the press. Prints the median,
// minimum and maximum of each in milliseconds; a round with no change within
// 2 s is a failure (exit code 1).
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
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

// The viewable window named "Tilegrove" below this one, if any.
Window findGame(Display* display, Window window)
{
    char* name = nullptr;
    XWindowAttributes attributes{};
    if (XFetchName(display, window, &name) && name) {
        const bool game = std::string(name) == "Tilegrove";
        XFree(name);
        if (game && XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable)
            return window;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i)
            found = findGame(display, children[i]);
        if (children)
            XFree(children);
    }
    return found;
}

void pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 9) {
        std::cerr << "usage: touch_bench ROUNDS X Y RESET_X RESET_Y WARM_X WARM_Y PROGRAM [ARGS...]\n";
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    const int x = std::atoi(argv[2]);
    const int y = std::atoi(argv[3]);
    const int resetX = std::atoi(argv[4]);
    const int resetY = std::atoi(argv[5]);
    const int warmX = std::atoi(argv[6]);
    const int warmY = std::atoi(argv[7]);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::cerr << "touch_bench: no X display\n";
        return 2;
    }
    try {
        Session session;
        // The session's first gesture is lost while its touch screen appears; its pointer comes with its first motion.
        session.touchDown(warmX, warmY);
        session.touchUp();
        session.pointerTo(warmX, warmY);
        pause(1000);
        const pid_t program = fork();
        if (program == 0) {
            execvp(argv[8], argv + 8);
            _exit(127);
        }
        Window window = 0;
        for (int tries = 0; tries < 300 && !window; ++tries) {
            pause(100);
            window = findGame(display, DefaultRootWindow(display));
        }
        if (!window)
            throw std::runtime_error("the game's window did not appear");
        pause(1500);
        const std::vector<std::pair<std::string, std::function<void()>>> kinds = {
            {"tap of 50 ms, from the lift", [&] { session.touchUp(); }},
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
                // A tap acts at its lift: the finger goes down first, unmeasured.
                if (name.starts_with("tap")) {
                    session.touchDown(x, y);
                    pause(50);
                }
                XSync(display, False);
                const std::vector<char> before = region(display, window, x, y);
                if (before.empty())
                    throw std::runtime_error("the game's window cannot be read");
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
                    kill(program, SIGTERM);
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
        kill(program, SIGTERM);
        int status = 0;
        waitpid(program, &status, 0);
    } catch (const std::exception& error) {
        std::cerr << "touch_bench: " << error.what() << '\n';
        return 1;
    }
    XCloseDisplay(display);
    return 0;
}
