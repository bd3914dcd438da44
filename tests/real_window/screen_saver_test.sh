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

fail() {
  echo "FAIL: $*"
  cat "$work/program.log"
  exit 1
}
# The saver's state after 3.5 idle seconds: well past its 2 s.
after_idle() {
  sleep 3.5
  "$x11" saver
}

xset s 2 0
"$work/install/tilegrove" >"$work/program.log" 2>&1 &
program_pid=$!
timeout 15 xdotool search --sync --name '^Tilegrove$' >/dev/null
sleep 0.5

[ "$(after_idle)" = "on" ] || fail "the screen saver did not start over the game alone"
echo "the game alone: the screen saver started"
click imgOptions
sleep 0.2
[ "$("$x11" saver)" = "off" ] || fail "the click did not end the screen saver"
[ "$(after_idle)" = "off" ] || fail "the screen saver started while the Options window showed"
[ "$(after_idle)" = "off" ] || fail "the screen saver started later while the Options window showed"
echo "the Options window: no screen saver in 7 idle seconds"
click TForm2.imgBack
[ "$(after_idle)" = "on" ] || fail "the screen saver did not start once the Options window had closed"
echo "back to the game: the screen saver started"

kill -TERM "$program_pid"
set +e
wait "$program_pid"
code=$?
set -e
[ "$code" -eq 0 ] || fail "SIGTERM ended the program with exit code $code"
echo "PASS: the screen saver starts over the game alone, never while the Options window shows"
