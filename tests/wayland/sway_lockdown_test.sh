#!/usr/bin/env bash
# The keyboard lockdown under sway, run headless as user nobody (sway refuses
# root), with keys and clicks from one virtual keyboard and pointer that live
# for the whole test. The game picks SDL's Wayland driver there, and its
# lockdown is a shortcuts inhibitor that sway grants at once. With the
# keyboard Off, alt+Tab, super+2, super+f and the kill binding leave the game
# focused and full screen on its workspace, and the Options window shows no
# warning; with the keyboard On each of them reaches sway (the kill binding
# ends the game through its shutdown). As an Xwayland client on sway, and in
# weston (nested in sway, as it offers no shortcut inhibition at all), the
# game cannot hold the desktop's keys, and its Options window says so.
# Usage: sway_lockdown_test.sh BUILD_DIR SCREENSHOT_CHECK VIRTUAL_INPUT
set -euo pipefail
build=$1
checker=$2
input=$3
width=1280
height=1024
source "$(dirname "$0")/wayland_session.sh"

# --- sway, as nobody, with bindings to test against ---------------------------------
sway_rt=$work/sway-rt
# Each binding under test also leaves a mark, so that one without a visible
# effect (focus next, with a full-screen window) still shows that it fired.
marks=$work/marks
mkdir -m 700 "$sway_rt" "$work/sway-home" "$marks"
chown 65534:65534 "$sway_rt" "$work/sway-home" "$marks"
cat >"$work/sway.conf" <<CONF
output HEADLESS-1 resolution ${width}x${height}
bindsym Mod4+1 workspace 1
bindsym Mod4+2 workspace 2; exec touch $marks/super+2
bindsym Mod4+q kill; exec touch $marks/super+q
bindsym Mod1+Tab focus next; exec touch $marks/alt+Tab
bindsym Mod4+f fullscreen toggle; exec touch $marks/super+f
xwayland force
exec sh -c 'xhost +si:localuser:root >/dev/null && echo "\$DISPLAY" >$sway_rt/display'
CONF
chmod 644 "$work/sway.conf"
# sway's Xwayland runs as nobody too: the socket folder must be there for it.
[ -d /tmp/.X11-unix ] || install -d -m 1777 /tmp/.X11-unix
env -i PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$sway_rt" HOME="$work/sway-home" WLR_BACKENDS=headless \
  WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  setpriv --reuid=65534 --regid=65534 --clear-groups sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
pids+=($!)
wait_for "sway did not start" compgen -G "$sway_rt/sway-ipc.*.sock"
wait_for "sway's Wayland socket did not appear" compgen -G "$sway_rt/wayland-*[0-9]"
export SWAYSOCK
SWAYSOCK=$(compgen -G "$sway_rt/sway-ipc.*.sock")
export WAYLAND_DISPLAY
WAYLAND_DISPLAY=$(compgen -G "$sway_rt/wayland-*[0-9]" | head -1)
# The game and the test's own clients run as root, with a runtime folder of their own.
export XDG_RUNTIME_DIR=$work/root-rt
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY

# sway_state: "focused=F fullscreen=S workspace=W current=C" of the game's
# window (native: app_id tilegrove; Xwayland: titled Tilegrove), C the focused workspace.
sway_state() {
  swaymsg -r -t get_tree | python3 -c '
import json, sys
tree = json.load(sys.stdin)
found = []
current = None
def walk(node, workspace):
    global current
    if node.get("type") == "workspace":
        workspace = node.get("name")
    if node.get("focused"):
        current = workspace
    props = node.get("window_properties") or {}
    if node.get("app_id") == "tilegrove" or props.get("title") == "Tilegrove":
        found.append((node, workspace))
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child, workspace)
walk(tree, None)
if not found:
    print("no game window")
else:
    node, workspace = found[0]
    print("focused=%d fullscreen=%d workspace=%s current=%s" % (node.get("focused"), node.get("fullscreen_mode"), workspace, current))
'
}
state_now() { sway_state; }
locked="focused=1 fullscreen=1 workspace=1 current=1"
game_is_locked() { [ "$(sway_state)" = "$locked" ]; }
# field N VALUE: the Nth field of the game's state is VALUE.
field() { [ "$(sway_state | cut -d' ' -f"$1")" = "$2" ]; }
wait_locked() { wait_for "$1: the game is not focused and full screen on workspace 1" game_is_locked; }

click() {
  local x y
  read -r x y < <("$checker" --where "$1" "$width" "$height")
  type_keys "click $x $y"
}
expect_options() {
  wait_for "the Options window did not open" "$checker" --window TForm2 "$work/shot.bmp" "$width" "$height"
}

start_keys "$input" "$width" "$height"
install_game "$build"

# A first start writes the user's settings; then the parental lock is switched off to reach Options.
start_game
wait_for "the game did not come up on sway" game_is_locked
stop_game
store_settings Lock=0 Keyboard=1

swaymsg workspace 1 >/dev/null
weston-flower >"$work/flower.log" 2>&1 &
pids+=($!)
wait_for "the other window did not appear" sh -c 'swaymsg -t get_tree | grep -q org.freedesktop.weston.flower'

# --- keyboard Off ------------------------------------------------------------------
start_game
wait_locked "start"
game_holds_keys "keyboard Off"
for keys in alt+Tab super+2 super+f super+q; do
  type_keys "$keys"
  sleep 0.5
  kill -0 "$program_pid" 2>/dev/null || fail "keyboard Off: $keys ended the game"
  [ ! -e "$marks/$keys" ] || fail "keyboard Off: sway's binding for $keys fired"
  game_is_locked || fail "keyboard Off: $keys reached sway"
  echo "keyboard Off: $keys held, the game focused and full screen"
done
click imgOptions
expect_options
warning_absent "$checker" "$width" "$height" || fail "keyboard Off on sway: the Options window warns though sway holds its keys"
echo "keyboard Off: the Options window shows no lockdown warning"
click TForm2.imgBack
stop_game

# --- keyboard On -------------------------------------------------------------------
store_settings Keyboard=0
start_game
wait_locked "keyboard On start"
# sway keeps the focus inside a full-screen window: alt+Tab's binding fires, visibly only by its mark.
type_keys alt+Tab
wait_for "keyboard On: sway's binding for alt+Tab did not fire" test -e "$marks/alt+Tab"
echo "keyboard On: alt+Tab reached sway"
wait_locked "after alt+Tab"
type_keys super+2
wait_for "keyboard On: super+2 did not change the workspace" field 4 current=2
test -e "$marks/super+2" || fail "keyboard On: super+2 changed the workspace without its binding"
echo "keyboard On: super+2 went to workspace 2"
swaymsg workspace 1 >/dev/null
wait_locked "back on workspace 1"
type_keys super+f
wait_for "keyboard On: super+f did not leave full screen" field 2 fullscreen=0
echo "keyboard On: super+f left full screen"
swaymsg '[app_id="tilegrove"] fullscreen enable' >/dev/null
wait_locked "full screen again"
type_keys super+q
game_ended() { ! kill -0 "$program_pid" 2>/dev/null; }
wait_for "keyboard On: the kill binding did not end the game" game_ended
code=0
wait "$program_pid" || code=$?
[ "$code" -eq 0 ] || fail "keyboard On: the kill binding ended the game with exit code $code"
echo "keyboard On: the kill binding ended the game with exit code 0"

# --- Xwayland on sway: the keys cannot be held, and the parent is told ----------------
store_settings Keyboard=1
wait_for "sway's Xwayland did not start" test -s "$sway_rt/display"
DISPLAY=$(cat "$sway_rt/display") SDL_VIDEODRIVER=x11 start_game
wait_for "the game did not come up on sway's Xwayland" game_is_locked
click imgOptions
expect_options
wait_for "Xwayland on sway: the Options window does not warn that the keys cannot be held" \
  warning_shows "$checker" "$width" "$height"
echo "Xwayland on sway: the Options window shows the warning"
stop_game

# --- weston, nested in sway: no shortcut inhibition offered, and the parent is told ---------
# Its window is made full screen in sway on a workspace of its own, so that
# its output lies on sway's pixel for pixel and clicks land where they should.
swaymsg workspace 3 >/dev/null
weston --backend=wayland-backend.so --use-pixman --width="$width" --height="$height" --socket=tg-weston \
  --idle-time=0 >"$work/weston.log" 2>&1 &
pids+=($!)
wait_for "weston did not start in sway" test -S "$XDG_RUNTIME_DIR/tg-weston"
weston_full_screen() {
  swaymsg '[title="^Weston Compositor"] fullscreen enable' >/dev/null 2>&1 &&
    swaymsg -t get_tree | grep -q '"name": "Weston Compositor'
}
wait_for "weston's window did not appear in sway" weston_full_screen
rm -f "$work/shot.bmp"
WAYLAND_DISPLAY=tg-weston start_game
game_in_weston() { [ -s "$work/shot.bmp" ] && "$checker" "$work/shot.bmp" "$width" "$height"; }
wait_for "the game did not come up in weston" game_in_weston
click imgOptions
expect_options
wait_for "weston: the Options window does not warn that the keys cannot be held" warning_shows "$checker" "$width" "$height"
echo "weston: the Options window shows the warning"
stop_game
echo "PASS: on sway the locked game held alt+Tab, super+2, super+f and the kill binding; with the keyboard On they reached sway; on Xwayland and in weston the parent is told"
