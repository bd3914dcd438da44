#!/usr/bin/env python3
"""Input into gnome-shell itself, and what it shows, for the lockdown tests.
Keys and clicks go through mutter's remote-desktop interface, so GNOME's own
shortcuts see them (xdotool into Xwayland would not reach them). One session
serves the whole test; its first key is lost while the virtual keyboard
appears, so a harmless right shift goes first. Reads from standard input, one
a line: a combination ("alt+Tab"), "click X Y", "state" (the game window's
"focused=F hidden=H size=WxH overview=O", read through org.gnome.Shell.
Introspect, which answers callers owning a portal's name, as this one does)
or "leave-overview". Answers "ok" (or the state) after each.
Usage: gnome_input.py (DBUS_SESSION_BUS_ADDRESS set to gnome-shell's bus)"""
import sys
import time

import dbus

CODES = {
    "super": 125, "alt": 56, "ctrl": 29, "shift": 42, "shift_r": 54, "Tab": 15, "Escape": 1,
    "Return": 28, "Right": 106, "Left": 105, "space": 57, "F4": 62, "a": 30, "d": 32, "f": 33,
    "h": 35, "q": 16, "1": 2, "2": 3,
}
BUTTON_LEFT = 0x110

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
    # Far into the top left corner first: the pointer stops there, whatever it was.
    session.NotifyPointerMotionRelative(dbus.Double(-100000), dbus.Double(-100000))
    time.sleep(0.05)
    session.NotifyPointerMotionRelative(dbus.Double(x), dbus.Double(y))
    time.sleep(0.05)
    for pressed in (True, False):
        session.NotifyPointerButton(dbus.Int32(BUTTON_LEFT), pressed)
        time.sleep(0.05)


def state():
    overview = int(bool(shell.Get("org.gnome.Shell", "OverviewActive", dbus_interface=dbus.PROPERTIES_IFACE)))
    for window in introspect.GetWindows().values():
        if window.get("title") == "Tilegrove":
            return "focused=%d hidden=%d size=%dx%d overview=%d" % (
                bool(window["has-focus"]), bool(window["is-hidden"]), window["width"], window["height"], overview)
    return "no game window overview=%d" % overview


press([CODES["shift_r"]])
time.sleep(0.3)
for line in sys.stdin:
    words = line.split()
    if not words:
        continue
    if words[0] == "click" and len(words) == 3:
        click(int(words[1]), int(words[2]))
        print("ok", flush=True)
    elif words[0] == "state":
        print(state(), flush=True)
    elif words[0] == "leave-overview":
        shell.Set("org.gnome.Shell", "OverviewActive", False, dbus_interface=dbus.PROPERTIES_IFACE)
        print("ok", flush=True)
    elif all(name in CODES for name in words[0].split("+")):
        press([CODES[name] for name in words[0].split("+")])
        print("ok", flush=True)
    else:
        print("unknown " + line.strip(), flush=True)
session.Stop()
