#!/usr/bin/env bash
# Only what changed is drawn again: the installed program runs at 1280 x 1024;
# with the pointer resting on the board's first card, the screen is read
# before and after a click on it. The card shows its face, and every pixel
# outside the card and the tries and time labels is exactly as it was.
# Usage: damage_redraw_test.sh BUILD_DIR RENDER_CHECK SCREENSHOT_CHECK
set -euo pipefail
build=$1
checker=$2
screenshot_check=$3
width=1280
height=1024

. "$(dirname "$0")/x_session.sh"

start_x_session "$width" "$height"
cmake --install "$build" --prefix "$work/install" >"$work/install.log"
export XDG_CONFIG_HOME=$work/config
export TILEGROVE_SCREENSHOT=$work/shot.bmp
start_game "$work/program.log"
for _ in $(seq 100); do [ -e "$TILEGROVE_SCREENSHOT" ] && break; sleep 0.1; done

read -r x y < <("$screenshot_check" --where img4_1 "$width" "$height")
# The pointer rests on the card first: what a move lights is no part of the click.
xdotool mousemove "$x" "$y"
sleep 1
"$checker" grab "$work/before.ppm"
xdotool click 1
status=1
for _ in $(seq 50); do
  "$checker" grab "$work/after.ppm"
  set +e
  "$checker" changed "$work/before.ppm" "$work/after.ppm" img4_1 lblTries lblTime >"$work/check.log" 2>&1
  status=$?
  set -e
  grep -q '^img4_1 .*: 0 pixels' "$work/check.log" || break
  sleep 0.05
done
cat "$work/check.log"
if [ "$status" -ne 0 ]; then
  echo "FAIL: the click changed the screen elsewhere than the card and the labels, or not the card"
  cat "$work/program.log"
  exit 1
fi

kill -TERM "$program_pid"
wait "$program_pid"
echo "PASS: the click changed the card's rectangle (and the labels') and nothing else"
