#!/usr/bin/python3
"""Input into gnome-shell itself, and what it shows, for the lockdown tests.
Keys and clicks go through mutter's remote-desktop interface, so GNOME's own
shortcuts see them (xdotool into Xwayland would not reach them). One session
serves the whole test; its first key is lost while the virtual keyboard
appears, so a harmless right shift goes first, and a move of the pointer. Reads from standard input, one
a line: a combination ("alt+Tab"), "click X Y", "state [TITLE]" (the
window's, by default the game's: "focused=F hidden=H size=WxH overview=O",
read through org.gnome.Shell.Introspect, which answers callers owning a
portal's name, as this one does), "windows" (every window's title, desktop
entry and focus) or "leave-overview". Answers "ok" (or the state) after each.
Usage: gnome_input.py WIDTH HEIGHT (the screen's size; DBUS_SESSION_BUS_ADDRESS
set to gnome-shell's bus)"""
import sys
import time

import dbus

CODES = {
    "super": 125, "alt": 56, "ctrl": 29, "shift": 42, "shift_r": 54, "Tab": 15, "Escape": 1,
    "Return": 28, "Right": 106, "Left": 105, "space": 57, "F4": 62, "a": 30, "d": 32, "f": 33,
    "h": 35, "q": 16, "1": 2, "2": 3,
}
BUTTON_LEFT = 0x110
WIDTH, HEIGHT = int(sys.argv[1]), int(sys.argv[2])

bus = dbus.SessionBus()
bus.request_name("org.freedesktop.impl.portal.desktop.gtk")
desktop = dbus.Interface(bus.get_object("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop"),
                         "org.gnome.Mutter.RemoteDesktop")
path = desktop.CreateSession()
session = dbus.Interface(bus.get_object("org.gnome.Mutter.RemoteDesktop", path),
                         "org.gnome.Mutter.RemoteDesktop.Session")
session.Start()
shell = bus.get_object("org.gnome.Shell", "/org/gnome/Shell")
introspect = dbus.Interface(bus.get_object("org.gnome.Shell", "/org/gnome/Shell/Introspect"),
                            "org.gnome.Shell.Introspect")


def press(keys):
    for key in keys:
        session.NotifyKeyboardKeycode(dbus.UInt32(key), True)
        time.sleep(0.02)
    for key in reversed(keys):
        session.NotifyKeyboardKeycode(dbus.UInt32(key), False)
        time.sleep(0.02)


def click(x, y):
    # Far into the bottom right corner first: the pointer stops there, whatever
    # it was (the top left one has the shell's hot corner and its barriers).
    session.NotifyPointerMotionRelative(dbus.Double(100000), dbus.Double(100000))
    time.sleep(0.05)
    session.NotifyPointerMotionRelative(dbus.Double(x - (WIDTH - 1)), dbus.Double(y - (HEIGHT - 1)))
    time.sleep(0.05)
    for pressed in (True, False):
        session.NotifyPointerButton(dbus.Int32(BUTTON_LEFT), pressed)
        time.sleep(0.05)


def state(title):
    overview = int(bool(shell.Get("org.gnome.Shell", "OverviewActive", dbus_interface=dbus.PROPERTIES_IFACE)))
    windows = introspect.GetWindows().values()
    for window in windows:
        if window.get("title") == title:
            return "focused=%d hidden=%d size=%dx%d overview=%d" % (
                bool(window["has-focus"]), bool(window["is-hidden"]), window["width"], window["height"], overview)
    return "no window %s among %s overview=%d" % (title, [str(w.get("title")) for w in windows], overview)


def windows():
    return "; ".join("%s %s focused=%d" % (w.get("title"), w.get("app-id"), bool(w["has-focus"]))
                     for w in introspect.GetWindows().values())


press([CODES["shift_r"]])
# The virtual pointer, too, appears with its first event, which may be lost:
# a move into the bottom right corner, where the pointer goes before each click.
session.NotifyPointerMotionRelative(dbus.Double(100000), dbus.Double(100000))
time.sleep(0.3)
for line in sys.stdin:
    words = line.split()
    if not words:
        continue
    if words[0] == "click" and len(words) == 3:
        click(int(words[1]), int(words[2]))
        print("ok", flush=True)
    elif words[0] == "state":
        print(state(" ".join(words[1:]) or "Tilegrove"), flush=True)
    elif words[0] == "windows":
        print(windows(), flush=True)
    elif words[0] == "leave-overview":
        shell.Set("org.gnome.Shell", "OverviewActive", False, dbus_interface=dbus.PROPERTIES_IFACE)
        print("ok", flush=True)
    elif all(name in CODES for name in words[0].split("+")):
        press([CODES[name] for name in words[0].split("+")])
        print("ok", flush=True)
    else:
        print("unknown " + line.strip(), flush=True)
session.Stop()
