#!/usr/bin/env bash
# A touch to the pixels on the screen beside a mouse click, in one run:
# gnome-shell run headless (1280 x 1024) with its own buses, logind mocked and
# pipewire, the installed game on its Xwayland (GNOME's choice for it), and
# touch_bench sending taps, resting fingers and clicks through mutter's
# remote-desktop session in turn, New Game tapped between them, reading the
# card back from the game's X window until it changes. The game is started
# after the session: SDL 2 finds touch screens only when it starts.
# Usage: bench/touch_bench.sh BUILD_DIR [ROUNDS]
set -euo pipefail
# mutter's Xwayland wants /tmp/.X11-unix world-writable and a display of its
# own: both in a private mount namespace, whatever the machine's X servers left there.
if [ -z "${TG_PRIVATE_X11_UNIX:-}" ]; then
  exec env TG_PRIVATE_X11_UNIX=1 unshare -m sh -c 'mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix && exec "$0" "$@"' "$0" "$@"
fi
build=$(cd "$1" && pwd)
rounds=${2:-15}
width=1280
height=1024
source "$(dirname "$0")/../tests/wayland/wayland_session.sh"

install_game "$build"
# The game as start_game starts it, but away from this test's pipewire: with no
# session manager it offers no sink, and ALSA's pipewire plugin would block the
# game's sound device for good (and its close at shutdown). Without it the game
# plays silently, as everywhere else in the tests.
start_game() {
  set -m
  PIPEWIRE_REMOTE=tg-no-pipewire-here TILEGROVE_SCREENSHOT=$work/shot.bmp "$work/install/tilegrove" >"$work/program.log" 2>&1 &
  program_pid=$!
  set +m
}
export XDG_RUNTIME_DIR=$work/rt
export HOME=$work/home
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$HOME"
unset DISPLAY WAYLAND_DISPLAY XAUTHORITY SDL_VIDEODRIVER
start_gnome_session "$width" "$height" tg-touch-bench pipewire
dbus-send --session --print-reply --dest=org.gnome.Shell /org/gnome/Shell org.freedesktop.DBus.Properties.Set \
  string:org.gnome.Shell string:OverviewActive variant:boolean:false >/dev/null
export DISPLAY=$x_display XAUTHORITY=$x_authority

# A first start writes the settings; endings and the Hall of Fame stay out of the measurement.
start_game
game_window() { xdotool search --onlyvisible --name '^Tilegrove$' | head -1; }
wait_for "the game did not come up" game_window
stop_game
store_settings HallOfFame=0 Ani=0
where() { "$build/tests/screenshot_check" --where "$1" "$width" "$height"; }
read -r x y < <(where img4_1)
read -r nx ny < <(where imgNewGame)
read -r wx wy < <(where lblTime)
echo "== A card, to pixels in the game's window on Xwayland under gnome-shell, $rounds rounds of each, taking turns"
# touch_bench starts the game itself, once its session's touch screen exists.
dbus-send --session --print-reply --dest=org.gnome.Shell /org/gnome/Shell org.freedesktop.DBus.Properties.Set \
  string:org.gnome.Shell string:OverviewActive variant:boolean:false >/dev/null
PIPEWIRE_REMOTE=tg-no-pipewire-here "$build/bench/touch_bench" "$rounds" "$x" "$y" "$nx" "$ny" "$wx" "$wy" "$work/install/tilegrove"
