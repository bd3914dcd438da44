#!/usr/bin/env bash
# The screen saver in the real window: with the X server's saver set to start
# after 2 idle seconds (xset s 2), it starts over the game alone, does not
# while the Options window shows, and starts again once Back to the Fun has
# closed it. The state is the MIT-SCREEN-SAVER extension's.
# Usage: screen_saver_test.sh BUILD_DIR SCREENSHOT_CHECK X11_CHECK
set -euo pipefail
build=$1
checker=$2
x11=$3
width=1024
height=768

source "$(dirname "$0")/x_session.sh"
start_x_session "$width" "$height"
cmake --install "$build" --prefix "$work/install" >"$work/install.log"
export XDG_CONFIG_HOME=$work/config
# The parental lock, On from the first start, would stand in front of Options.
store_after_first_start Lock=0

# The saver's state after 3.5 idle seconds: well past its 2 s.
after_idle() {
  sleep 3.5
  "$x11" saver
}
# Until the saver has started, at most 30 s: a busy machine may be slow to let it.
wait_for_saver() {
  for _ in $(seq 300); do
    [ "$("$x11" saver)" = "on" ] && return 0
    sleep 0.1
  done
  fail "$1"
}
# The screenshot shows what the checker expects, within 30 s.
expect_screen() {
  local what=$1
  shift
  expect_check "$what" 30 "$checker" "$@" "$TILEGROVE_SCREENSHOT" "$width" "$height"
}

xset s 2 0
export TILEGROVE_SCREENSHOT=$work/shot.bmp
"$work/install/tilegrove" >"$work/program.log" 2>&1 &
program_pid=$!
timeout 15 xdotool search --sync --name '^Tilegrove$' >/dev/null

wait_for_saver "the screen saver did not start over the game alone"
echo "the game alone: the screen saver started"
click imgOptions
# The saver is refused before the Options window's first frame is drawn; the
# idle time then starts again, so a slow opening cannot let the saver in.
expect_screen "the Options window did not show" --window TForm2
[ "$("$x11" saver)" = "off" ] || fail "the click did not end the screen saver"
xset s reset
[ "$(after_idle)" = "off" ] || fail "the screen saver started while the Options window showed"
[ "$(after_idle)" = "off" ] || fail "the screen saver started later while the Options window showed"
echo "the Options window: no screen saver in 7 idle seconds"
click TForm2.imgBack
wait_for_saver "the screen saver did not start once the Options window had closed"
echo "back to the game: the screen saver started"

end_game_with_sigterm
echo "PASS: the screen saver starts over the game alone, never while the Options window shows"
