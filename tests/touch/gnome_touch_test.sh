#!/usr/bin/env bash
# Real touches through a real compositor: gnome-shell run headless with its own
# session and system buses (logind mocked) and pipewire (mutter's remote-desktop
# touches are placed on a screen-cast stream), touching the game on Xwayland
# (GNOME's choice for it, keyboard Off) and natively on Wayland. On the small
# board: a tap turns exactly that card, two fingers turn one, a drag across
# cards turns none, a resting finger turns its card before the lift, three
# fingers turn none and a tap after them acts again, a tap on New Game deals
# again and leaves it unlit, and the mouse still turns a card after the touches. Each check reads the game's own frames
# (screenshot_check --cards); TILEGROVE_KEEP_SCREENSHOTS=folder keeps one per step.
# Usage: gnome_touch_test.sh BUILD_DIR SCREENSHOT_CHECK HOVER_CHECK
set -euo pipefail
# mutter's Xwayland wants /tmp/.X11-unix world-writable and a display of its
# own: both in a private mount namespace, whatever the machine's X servers left there.
if [ -z "${TG_PRIVATE_X11_UNIX:-}" ]; then
  exec env TG_PRIVATE_X11_UNIX=1 unshare -m sh -c 'mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix && exec "$0" "$@"' "$0" "$@"
fi
build=$1
checker=$2
hover_checker=$3
width=1280
height=1024
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../wayland/wayland_session.sh"

install_game "$build"
# The game as start_game starts it, but away from this test's pipewire: with no
# session manager it offers no sink, and ALSA's pipewire plugin would block the
# game's sound device for good (and its close at shutdown). Without it the game
# plays silently, as everywhere else in the tests.
start_game() {
  set -m
  SDL_EVENT_LOGGING=${TG_EVENT_LOGGING:-0} PIPEWIRE_REMOTE=tg-no-pipewire-here TILEGROVE_SCREENSHOT=$work/shot.bmp "$work/install/tilegrove" >"$work/program.log" 2>&1 &
  program_pid=$!
  set +m
}
export XDG_RUNTIME_DIR=$work/rt
export HOME=$work/home
export XDG_DATA_HOME=$work/data
export XDG_DATA_DIRS=$work/install/share:/usr/local/share:/usr/share
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$HOME" "$XDG_DATA_HOME"
unset DISPLAY WAYLAND_DISPLAY XAUTHORITY SDL_VIDEODRIVER

# --- buses, logind, pipewire, gnome-shell ---------------------------------------------
start_gnome_session "$width" "$height" tg-touch-test pipewire

# GNOME's answer to the native game's shortcuts inhibitor, so no dialog covers the board.
/usr/bin/python3 -c '
import dbus
store = dbus.Interface(dbus.SessionBus().get_object("org.freedesktop.impl.portal.PermissionStore",
                                                    "/org/freedesktop/impl/portal/PermissionStore"),
                       "org.freedesktop.impl.portal.PermissionStore")
store.SetPermission("gnome", True, "shortcuts-inhibitor", "tilegrove.desktop", ["GRANTED"])
'


# A game starting on a loaded machine may take longer than wait_for's 30 s.
wait_to_come_up() {
  local what=$1
  shift
  for _ in $(seq 1200); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  fail "$what"
}
at() { "$checker" --where "$1" "$width" "$height"; }
cards() { "$checker" --cards "$work/shot.bmp" "$width" "$height" 2>/dev/null || true; }
cards_are() { [ "$(cards)" = "$1" ]; }
fresh="img4_1=back img4_2=back img4_3=back img4_4=back"
step=0
# expect_cards WHAT CARDS: the frames come to show these cards, and still do a moment later (nothing acts twice).
expect_cards() {
  wait_for "$path: $1: the cards are not '$2'" cards_are "$2"
  sleep 0.6
  local now
  now=$(cards)
  [ "$now" = "$2" ] || fail "$path: $1: the cards went on to '$now'"
  step=$((step + 1))
  if [ -n "${TILEGROVE_KEEP_SCREENSHOTS:-}" ]; then cp "$work/shot.bmp" "$TILEGROVE_KEEP_SCREENSHOTS/touch-$path-$step.bmp"; fi
  echo "$path: $1: $2"
}
# Where the controls touched lie, found once: the fingers of one hand must land
# within moments of each other, well inside the time a resting finger takes.
declare -A centre
place() { local name x y; for name in "$@"; do read -r x y < <(at "$name"); centre[$name]="$x $y"; done; }
down() { type_keys "down $1 ${centre[$2]}"; }
move() { type_keys "move $1 ${centre[$2]}"; }
up() { type_keys "up $1"; }
tap() { down 0 "$1"; sleep 0.05; up 0; }
new_game() {
  tap imgNewGame
  expect_cards "a tap on New Game" "$fresh"
  [ "$("$hover_checker" imgNewGame "$work/shot.bmp" "$width" "$height")" = normal ] ||
    fail "$path: New Game stays lit after the tap"
}

# A first start writes the user's settings (which the checkers read); endings and
# the Hall of Fame are not wanted here.
DISPLAY=$x_display XAUTHORITY=$x_authority start_game
wait_to_come_up "the game did not come up on GNOME" cards_are "$fresh"
stop_game
store_settings HallOfFame=0 Ani=0

place img4_1 img4_2 img4_3 img4_4 imgNewGame

# The warm-up tap (lost while the touch screen appears) lands on the time label, which does nothing.
read -r warm_x warm_y < <("$checker" --where lblTime "$width" "$height")
start_keys /usr/bin/python3 "$here/gnome_touch.py" "$warm_x" "$warm_y"
# The shell starts in its overview, as after a login.
type_keys leave-overview

for path in xwayland wayland; do
  rm -f "$work/shot.bmp"
  if [ "$path" = xwayland ]; then
    DISPLAY=$x_display XAUTHORITY=$x_authority start_game
  else
    start_game
  fi
  wait_to_come_up "$path: the game did not come up" cards_are "$fresh"

  tap img4_1
  expect_cards "one finger taps a card" "img4_1=face img4_2=back img4_3=back img4_4=back"
  new_game

  down 0 img4_2
  down 1 img4_3
  up 1
  up 0
  expect_cards "two fingers" "img4_1=back img4_2=face img4_3=back img4_4=back"
  new_game

  down 0 img4_1
  move 0 img4_4
  up 0
  expect_cards "a drag from one card to another" "$fresh"

  down 0 img4_4
  expect_cards "a finger resting on a card, before the lift" "img4_1=back img4_2=back img4_3=back img4_4=face"
  up 0
  expect_cards "the resting finger lifted" "img4_1=back img4_2=back img4_3=back img4_4=face"
  new_game

  down 0 img4_1
  down 1 img4_2
  down 2 img4_3
  up 0
  up 1
  up 2
  expect_cards "three fingers" "$fresh"
  # Natively, SDL 2.26 under mutter loses lifts of a hand's fingers; the game
  # takes fingers silent for 3 s as lifted, and a tap acts again.
  sleep 3
  tap img4_1
  expect_cards "a tap after the hand" "img4_1=face img4_2=back img4_3=back img4_4=back"
  new_game

  type_keys "click ${centre[img4_3]}"
  expect_cards "the mouse after the touches" "img4_1=back img4_2=back img4_3=face img4_4=back"
  kill -0 "$program_pid" 2>/dev/null || fail "$path: the game ended"
  stop_game
done
echo "PASS: on GNOME, on Xwayland and natively, a tap turned exactly its card, two fingers turned one, three fingers and a drag none, a resting finger one, and New Game went out after its tap"
