#!/usr/bin/env bash
# The installed program in a real window: Xvfb with openbox (full screen needs
# a window manager). The window must appear full screen, its screenshot (read
# back through the renderer) must match what the toolkit drew, and SIGTERM must
# end it through its shutdown with exit code 0.
# Usage: real_window_test.sh BUILD_DIR SCREENSHOT_CHECK
set -euo pipefail
build=$1
checker=$2
width=1024
height=768

. "$(dirname "$0")/x_session.sh"

start_x_session "$width" "$height"

cmake --install "$build" --prefix "$work/install" >"$work/install.log"
# No settings yet: the first start writes them.
export XDG_CONFIG_HOME=$work/config
export TILEGROVE_SCREENSHOT=$work/shot.bmp
start_game "$work/program.log"
echo "window $window: $(xdotool getwindowgeometry "$window" | tr '\n' ' ')"
if [ "$geometry" != "${width}x${height}" ]; then
  echo "FAIL: the window is $geometry, not full screen ${width}x${height}"
  exit 1
fi

status=3
for _ in $(seq 100); do
  if [ -e "$TILEGROVE_SCREENSHOT" ]; then
    set +e
    "$checker" "$TILEGROVE_SCREENSHOT" "$width" "$height" >"$work/check.log" 2>&1
    status=$?
    set -e
    [ "$status" -ne 3 ] && break
  fi
  sleep 0.1
done
cat "$work/check.log"
if [ "$status" -ne 0 ]; then
  echo "FAIL: the screenshot does not match what the toolkit drew"
  exit 1
fi

# Two cards clicked: both show faces, and a second after the second click both
# are gone (equal faces) or both face down again.
wait_for_cards '^img4_1=back img4_2=back img4_3=back img4_4=back$'
for k in 1 2; do
  read -r x y < <("$checker" --where "img4_$k" "$width" "$height")
  xdotool mousemove "$x" "$y" click 1
  if [ "$k" = 1 ]; then wait_for_cards '^img4_1=face img4_2=back '; fi
done
wait_for_cards '^img4_1=face img4_2=face '
wait_for_cards '^img4_1=(gone img4_2=gone|back img4_2=back) '

end_game_with_sigterm
echo "PASS: full-screen window, screenshot matches, two cards turned and judged, SIGTERM exit code 0"
