#!/usr/bin/env bash
# The keyboard lockdown under gnome-shell, run headless with its own session
# and system buses (logind mocked), with keys and clicks typed into mutter
# itself through its remote-desktop interface, one session for the whole test.
# Xwayland (the game's choice on GNOME): with the keyboard Off, alt+Tab,
# super, super+h and ctrl+alt+Right leave the game focused and full screen and
# the Options window shows no warning; with the keyboard On each of them
# reaches GNOME. Keys are typed once the game says that its lockdown holds
# (no warning in Options). Native Wayland (no Xwayland for the game): GNOME's answer to
# the game's shortcuts inhibitor comes from the permission store, keyed by the
# installed desktop entry: granted, super stays with the game and Options shows
# no warning until super+Escape gives GNOME its keys back; denied, super opens
# the overview and Options shows the warning.
# Usage: gnome_lockdown_test.sh BUILD_DIR SCREENSHOT_CHECK
set -euo pipefail
build=$1
checker=$2
width=1280
height=1024
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wayland_session.sh"

install_game "$build"
export XDG_RUNTIME_DIR=$work/rt
export HOME=$work/home
export XDG_DATA_HOME=$work/data
# gnome-shell finds the game's desktop entry where it was installed.
export XDG_DATA_DIRS=$work/install/share:/usr/local/share:/usr/share
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$HOME" "$XDG_DATA_HOME"
unset DISPLAY WAYLAND_DISPLAY XAUTHORITY SDL_VIDEODRIVER

# --- buses, logind, gnome-shell ----------------------------------------------------
start_gnome_session "$width" "$height" tg-wayland-test

start_keys /usr/bin/python3 "$here/gnome_input.py" "$width" "$height"
# The shell starts in its overview, as after a login.
type_keys leave-overview

# gnome_state [TITLE]: the state of the game's window, or of another.
gnome_state() {
  local reply
  echo "state ${1:-}" >&"${KEYS[1]}"
  read -r -t 10 reply <&"${KEYS[0]}" || fail "the keys process did not answer for the state"
  echo "$reply"
}
gnome_windows() {
  local reply
  echo windows >&"${KEYS[1]}"
  read -r -t 10 reply <&"${KEYS[0]}" && echo "$reply"
}
state_now() { echo "$(gnome_state); windows: $(gnome_windows)"; }
locked="focused=1 hidden=0 size=${width}x${height} overview=0"
game_is_locked() { [ "$(gnome_state)" = "$locked" ]; }
click() {
  local x y
  read -r x y < <("$checker" --where "$1" "$width" "$height")
  type_keys "click $x $y"
}
expect_options() {
  wait_for "the Options window did not open" "$checker" --window TForm2 "$work/shot.bmp" "$width" "$height"
}
# start_on xwayland|wayland: the game as an Xwayland client (GNOME's choice) or natively.
start_on() {
  if [ "$1" = xwayland ]; then
    DISPLAY=$x_display XAUTHORITY=$x_authority start_game
  else
    start_game
  fi
}

# A first start writes the user's settings; then the parental lock is switched off to reach Options.
start_on xwayland
wait_for "the game did not come up on GNOME" game_is_locked
stop_game
store_settings Lock=0 Keyboard=1

# --- Xwayland, keyboard Off ------------------------------------------------------------
start_on xwayland
wait_for "Xwayland, keyboard Off: the game is not focused and full screen" game_is_locked
# Another window to switch to, opened over the locked game: it does not take the focus.
weston-flower >"$work/flower.log" 2>&1 &
pids+=($!)
flower_is_up() { [[ "$(gnome_state Flower)" == focused* ]]; }
wait_for "the other window did not appear" flower_is_up
wait_for "Xwayland, keyboard Off: the other window took the focus" game_is_locked
game_holds_keys "Xwayland, keyboard Off"
# After each combination the Options window is opened and closed: it would
# warn if the game had lost the focus even for a moment.
for keys in alt+Tab super super+h ctrl+alt+Right; do
  type_keys "$keys"
  sleep 1
  kill -0 "$program_pid" 2>/dev/null || fail "Xwayland, keyboard Off: $keys ended the game"
  state=$(gnome_state)
  [ "$state" = "$locked" ] || fail "Xwayland, keyboard Off: $keys reached GNOME ($state)"
  click imgOptions
  expect_options
  warning_absent "$checker" "$width" "$height" || fail "Xwayland, keyboard Off: after $keys the Options window warns"
  click TForm2.imgBack
  echo "Xwayland, keyboard Off: $keys held, the game focused and full screen, no warning in Options"
done
stop_game

# --- Xwayland, keyboard On: each combination, on a fresh game, reaches GNOME ------------------
store_settings Keyboard=0
has_effect() { [[ " $(gnome_state) " == *" $effect "* ]]; }
for keys_and_effect in "alt+Tab focused=0" "super overview=1" "super+h hidden=1" "ctrl+alt+Right focused=0"; do
  read -r keys effect <<<"$keys_and_effect"
  start_on xwayland
  wait_for "Xwayland, keyboard On: the game is not focused and full screen" game_is_locked
  type_keys "$keys"
  wait_for "Xwayland, keyboard On: $keys did not reach GNOME" has_effect
  echo "Xwayland, keyboard On: $keys reached GNOME ($(gnome_state))"
  stop_game
  type_keys leave-overview
done
type_keys ctrl+alt+Left

# --- native Wayland: GNOME's permission, from its store ----------------------------------------
store_settings Keyboard=1
# set_permission GRANTED|DENIED: GNOME's remembered answer for the game's desktop entry.
set_permission() {
  /usr/bin/python3 -c '
import sys, dbus
store = dbus.Interface(dbus.SessionBus().get_object("org.freedesktop.impl.portal.PermissionStore",
                                                    "/org/freedesktop/impl/portal/PermissionStore"),
                       "org.freedesktop.impl.portal.PermissionStore")
store.SetPermission("gnome", True, "shortcuts-inhibitor", "tilegrove.desktop", [sys.argv[1]])
' "$1"
}
set_permission GRANTED
start_on wayland
wait_for "native, granted: the game is not focused and full screen" game_is_locked
# GNOME gives a new native window the keyboard only once it is clicked here.
type_keys "click 5 5"
game_holds_keys "native, granted"
for keys in super alt+Tab; do
  type_keys "$keys"
  sleep 1
  state=$(gnome_state)
  [ "$state" = "$locked" ] || fail "native, granted: $keys reached GNOME ($state)"
  echo "native, granted: $keys held, the game focused and full screen"
done
click imgOptions
expect_options
warning_absent "$checker" "$width" "$height" || fail "native, granted: the Options window warns though GNOME holds its keys"
echo "native, granted: the Options window shows no lockdown warning"
click TForm2.imgBack
# GNOME's own key gives its shortcuts back: super then reaches it, and the
# parent is told when Options opens next.
type_keys super+Escape
effect=overview=1
type_keys super
wait_for "native, granted: after super+Escape super did not reach GNOME" has_effect
echo "native, granted: after super+Escape super opened the overview"
type_keys leave-overview
wait_for "native, granted: the game did not get the focus back" game_is_locked
click imgOptions
expect_options
wait_for "native, granted: after super+Escape the Options window does not warn" warning_shows "$checker" "$width" "$height"
echo "native, granted: after super+Escape the Options window shows the warning"
stop_game

set_permission DENIED
start_on wayland
wait_for "native, denied: the game is not focused and full screen" game_is_locked
type_keys "click 5 5"
effect=overview=1
type_keys super
wait_for "native, denied: super did not reach GNOME" has_effect
echo "native, denied: super opened the overview"
type_keys leave-overview
wait_for "native, denied: the game did not get the focus back" game_is_locked
click imgOptions
expect_options
wait_for "native, denied: the Options window does not warn" warning_shows "$checker" "$width" "$height"
echo "native, denied: the Options window shows the warning"
stop_game
echo "PASS: on GNOME the locked game held alt+Tab, super, super+h and ctrl+alt+Right on Xwayland and GNOME's granted shortcuts natively; with the keyboard On they reached GNOME; denied, the parent is told"
