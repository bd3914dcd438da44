// One virtual keyboard and one virtual pointer in a wlroots compositor
// (sway), kept for the whole test: a keyboard made per key would come and go
// under the game, which SDL does not survive well. Reads from standard input,
// one a line, combinations ("alt+Tab": pressed in order, released in reverse)
// and "click X Y" (the left button at a point of the output); answers "ok"
// once the compositor has had them (or "unknown LINE").
// Usage: virtual_input WIDTH HEIGHT (the output's size; WAYLAND_DISPLAY set)
#include "tests/wayland/key_names.h"

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <linux/input-event-codes.h>

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// These three stay null until the registry handler binds them; main goes on only when it has them
// all.
wl_seat* seat = nullptr;
zwp_virtual_keyboard_manager_v1* manager = nullptr;
zwlr_virtual_pointer_manager_v1* pointers = nullptr;

void global(void*, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t)
{
    // Called once for each interface the compositor announces. The first seat is kept and later
    // ones are passed over.
    if (!seat && std::strcmp(interface, wl_seat_interface.name) == 0)
        seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        pointers = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}
// Does nothing, but must exist: libwayland aborts on an event whose handler is null.
void globalRemoved(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener listener{global, globalRemoved};

// One clock for keyboard and pointer, moved on by 10 before each event so that times rise in the
// order sent. With "alt+Tab" as the first line, the four key events carry 10, 20, 30 and 40.
std::uint32_t milliseconds = 0;

} // namespace

// Standard output carries only the answers; complaints go to standard error. Returns 2 for wrong
// usage, 1 when the setup or the connection fails, 0 when the input ends.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: virtual_input WIDTH HEIGHT\n";
        return 2;
    }
    const auto width = static_cast<std::uint32_t>(std::atoi(argv[1]));
    const auto height = static_cast<std::uint32_t>(std::atoi(argv[2]));
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::cerr << "virtual_input: no Wayland display\n";
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, nullptr);
    // The announcements are handled during this wait. Without it the three globals would still be
    // null at the check below.
    wl_display_roundtrip(display);
    if (!seat || !manager || !pointers) {
        std::cerr << "virtual_input: the compositor offers no seat, virtual keyboard or virtual pointer\n";
        return 1;
    }
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names names{nullptr, nullptr, "us", nullptr, nullptr};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) {
        std::cerr << "virtual_input: the us keymap could not be compiled\n";
        return 1;
    }
    // A local copy of the keyboard's state, from which send works out the modifiers to report.
    xkb_state* state = xkb_state_new(keymap);
    char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    // The size counts the closing zero byte, which is written and announced along with the text.
    const std::size_t size = std::strlen(text) + 1;
    const int fd = memfd_create("keymap", MFD_CLOEXEC);
    if (fd < 0 || write(fd, text, size) != static_cast<ssize_t>(size)) {
        std::cerr << "virtual_input: the keymap could not be handed over\n";
        return 1;
    }
    zwp_virtual_keyboard_v1* keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, seat);
    // The keymap must come before the first key: the protocol makes a key without one an error.
    zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, static_cast<std::uint32_t>(size));
    zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(pointers, seat);
    wl_display_roundtrip(display);

    // Sends one key change, brings the local state up to date, then reports the modifiers that
    // follow from it.
    const auto send = [&](int key, bool pressed) {
        zwp_virtual_keyboard_v1_key(keyboard, milliseconds += 10, static_cast<std::uint32_t>(key),
                                    pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
        // xkb numbers keys 8 above evdev.
        xkb_state_update_key(state, static_cast<xkb_keycode_t>(key + 8), pressed ? XKB_KEY_DOWN : XKB_KEY_UP);
        // The protocol has modifiers sent in a request of their own, so pressing Tab after alt
        // counts as alt+Tab only because alt's press was followed by this. The state is updated
        // first, so the report includes the key just sent.
        zwp_virtual_keyboard_v1_modifiers(keyboard, xkb_state_serialize_mods(state, XKB_STATE_MODS_DEPRESSED),
                                          xkb_state_serialize_mods(state, XKB_STATE_MODS_LATCHED),
                                          xkb_state_serialize_mods(state, XKB_STATE_MODS_LOCKED),
                                          xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE));
        // Waits until the compositor has handled this change before the next one goes out.
        wl_display_roundtrip(display);
    };
    std::string line;
    while (std::getline(std::cin, line)) {
        int x = 0;
        int y = 0;
        // Both numbers must be read: "click 5" falls through to the key names and is answered as
        // unknown.
        if (std::sscanf(line.c_str(), "click %d %d", &x, &y) == 2) {
            // The point is given relative to the output's size: with 1280 by 720, "click 640 360"
            // lands in the middle.
            zwlr_virtual_pointer_v1_motion_absolute(pointer, milliseconds += 10, static_cast<std::uint32_t>(x),
                                                    static_cast<std::uint32_t>(y), width, height);
            zwlr_virtual_pointer_v1_frame(pointer);
            // Press and release each get a frame of their own, so they arrive as two separate
            // steps after the move.
            for (const auto state : {WL_POINTER_BUTTON_STATE_PRESSED, WL_POINTER_BUTTON_STATE_RELEASED}) {
                zwlr_virtual_pointer_v1_button(pointer, milliseconds += 10, BTN_LEFT, state);
                zwlr_virtual_pointer_v1_frame(pointer);
            }
            wl_display_roundtrip(display);
            // std::endl flushes, so whoever waits at the other end of a pipe gets the answer at
            // once.
            std::cout << "ok" << std::endl;
            continue;
        }
        const auto keys = tg::test::keyCodes(line);
        // Nothing has been pressed yet, so an unknown line leaves no key held down.
        if (!keys) {
            std::cout << "unknown " << line << std::endl;
            continue;
        }
        for (int key : *keys)
            send(key, true);
        // Backwards, so that modifiers written first are let go last: alt down, Tab down, Tab up,
        // alt up.
        for (auto key = keys->rbegin(); key != keys->rend(); ++key)
            send(*key, false);
        // send does not look at the result of its own waits; a connection lost during the keys
        // shows here, before "ok" is said.
        if (wl_display_roundtrip(display) < 0) {
            std::cerr << "virtual_input: the compositor closed the connection\n";
            return 1;
        }
        std::cout << "ok" << std::endl;
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    zwp_virtual_keyboard_v1_destroy(keyboard);
    // Requests are buffered, so this wait gets the two destroy requests to the compositor before
    // the program ends.
    wl_display_roundtrip(display);
    return 0;
}
