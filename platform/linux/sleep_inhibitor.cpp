#include "platform/sleep_inhibitor.h"

#include <systemd/sd-bus.h>

#include <cstdint>

#include <fcntl.h>
#include <unistd.h>

namespace tg {

namespace {

// A logind that does not answer must not hold up the window being shown for long.
constexpr std::uint64_t callTimeoutUs = 2'000'000;

} // namespace

// The descriptor logind handed out; closing it lets the computer sleep again.
struct SleepInhibitor::Hold {
    explicit Hold(int descriptor) : fd(descriptor) {}
    ~Hold() { close(fd); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    const int fd;
};

SleepInhibitor::SleepInhibitor() = default;

SleepInhibitor::~SleepInhibitor() = default;

void SleepInhibitor::hold()
{
    if (held())
        return;
    sd_bus* bus = nullptr;
    if (sd_bus_open_system(&bus) < 0)
        return;
    sd_bus_set_method_call_timeout(bus, callTimeoutUs);
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const int called = sd_bus_call_method(bus, "org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                          "Inhibit", &error, &reply, "ssss", "sleep", "Tilegrove",
                                          "A parent's window of the game is open", "block");
    int fd = -1;
    if (called >= 0 && sd_bus_message_read(reply, "h", &fd) >= 0 && fd >= 0) {
        // The reply owns the descriptor it carries: keep a copy of our own.
        if (const int own = fcntl(fd, F_DUPFD_CLOEXEC, 3); own >= 0)
            hold_ = std::make_unique<Hold>(own);
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    sd_bus_flush_close_unref(bus);
}

void SleepInhibitor::release()
{
    hold_.reset();
}

} // namespace tg
