#!/usr/bin/python3
"""Touches and clicks into gnome-shell itself, through mutter's remote-desktop
session with a linked screen cast (touch positions are absolute on a stream,
so one is needed; pipewire must run). One session serves the whole test: its
first gesture is lost while the touch screen appears, so a warm-up tap goes
first, at the point given. Reads from standard input, one a line:
"down SLOT X Y", "move SLOT X Y", "up SLOT", "click X Y" (the mouse) and
"leave-overview"; answers "ok" after each.
Usage: gnome_touch.py WARM_X WARM_Y (DBUS_SESSION_BUS_ADDRESS set to gnome-shell's bus)"""
import sys
import time

import dbus

BUTTON_LEFT = 0x110
bus = dbus.SessionBus()
desktop = dbus.Interface(bus.get_object("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop"),
                         "org.gnome.Mutter.RemoteDesktop")
session_path = desktop.CreateSession()
session_object = bus.get_object("org.gnome.Mutter.RemoteDesktop", session_path)
session = dbus.Interface(session_object, "org.gnome.Mutter.RemoteDesktop.Session")
session_id = session_object.Get("org.gnome.Mutter.RemoteDesktop.Session", "SessionId",
                                dbus_interface=dbus.PROPERTIES_IFACE)
cast = dbus.Interface(bus.get_object("org.gnome.Mutter.ScreenCast", "/org/gnome/Mutter/ScreenCast"),
                      "org.gnome.Mutter.ScreenCast")
cast_path = cast.CreateSession({"remote-desktop-session-id": session_id})
cast_session = dbus.Interface(bus.get_object("org.gnome.Mutter.ScreenCast", cast_path),
                              "org.gnome.Mutter.ScreenCast.Session")
# The primary monitor; touches and the pointer are placed in its logical pixels.
stream = cast_session.RecordMonitor("", {})
session.Start()
shell = bus.get_object("org.gnome.Shell", "/org/gnome/Shell")


def down(slot, x, y):
    session.NotifyTouchDown(stream, dbus.UInt32(slot), dbus.Double(x), dbus.Double(y))


def move(slot, x, y):
    session.NotifyTouchMotion(stream, dbus.UInt32(slot), dbus.Double(x), dbus.Double(y))


def up(slot):
    session.NotifyTouchUp(dbus.UInt32(slot))


def click(x, y):
    session.NotifyPointerMotionAbsolute(stream, dbus.Double(x), dbus.Double(y))
    time.sleep(0.05)
    for pressed in (True, False):
        session.NotifyPointerButton(dbus.Int32(BUTTON_LEFT), pressed)
        time.sleep(0.05)


down(0, float(sys.argv[1]), float(sys.argv[2]))
time.sleep(0.05)
up(0)
time.sleep(0.4)
for line in sys.stdin:
    words = line.split()
    if not words:
        continue
    if words[0] == "down" and len(words) == 4:
        down(int(words[1]), float(words[2]), float(words[3]))
    elif words[0] == "move" and len(words) == 4:
        move(int(words[1]), float(words[2]), float(words[3]))
    elif words[0] == "up" and len(words) == 2:
        up(int(words[1]))
    elif words[0] == "click" and len(words) == 3:
        click(float(words[1]), float(words[2]))
    elif words[0] == "leave-overview":
        shell.Set("org.gnome.Shell", "OverviewActive", False, dbus_interface=dbus.PROPERTIES_IFACE)
    else:
        print("unknown " + line.strip(), flush=True)
        continue
    print("ok", flush=True)
session.Stop()
