#!/usr/bin/env bash
# Text is rasterised at the screen's scale: the installed program runs on two
# screens (1280 x 1024, scale 1.6, and 1920 x 1080, scale 1.8) and on each the
# screen's pixels over four labels ("Time:", "Tries:", "Game:", "Pairs", bold)
# are sorted into background, ink and the levels between. A text rasterised
# at the canvas's size and scaled up with filtering smears every edge over the
# scale: nearly no pixel keeps the ink's colour (a share of in-between levels
# of 0.98 on both screens, measured on the drawing this replaced). Text
# rasterised at the screen's scale keeps about one edge pixel while its
# strokes grow (0.54 and 0.53 measured), so the share must fall as the scale
# rises and stay below 0.7 on both screens.
# Usage: sharpness_test.sh BUILD_DIR RENDER_CHECK
set -euo pipefail
build=$1
checker=$2
bound=0.7
labels=(Label1 Label2 Label10 lblGame)

. "$(dirname "$0")/x_session.sh"

cmake --install "$build" --prefix "$work/install" >"$work/install.log"
export XDG_CONFIG_HOME=$work/config

declare -A share
for size in 1280x1024 1920x1080; do
  start_x_session "${size%x*}" "${size#*x}"
  export TILEGROVE_SCREENSHOT=$work/shot-$size.bmp
  start_game "$work/program-$size.log"
  if [ "$geometry" != "$size" ]; then echo "FAIL: the window is $geometry, not full screen $size"; exit 1; fi
  for _ in $(seq 100); do [ -e "$TILEGROVE_SCREENSHOT" ] && break; sleep 0.1; done
  # The frame after the window manager's resize.
  sleep 1
  "$checker" grab "$work/screen-$size.ppm"
  share[$size]=$("$checker" sharpness "$work/screen-$size.ppm" "${labels[@]}")
  echo "$size: share of in-between levels in the labels' text ${share[$size]}"
  kill -TERM "$program_pid"
  wait "$program_pid"
done

if ! awk -v low="${share[1280x1024]}" -v high="${share[1920x1080]}" -v bound="$bound" \
     'BEGIN { exit !(high < low && low < bound && high < bound) }'; then
  echo "FAIL: the share must fall from 1280 x 1024 to 1920 x 1080 and stay below $bound"
  exit 1
fi
echo "PASS: text sharper as the scale rises (${share[1280x1024]} at 1280 x 1024, ${share[1920x1080]} at 1920 x 1080)"
