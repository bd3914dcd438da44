#!/usr/bin/env bash
# Drawing on the real screen, measured from outside the installed program in
# one run, on two screens side by side: Xvfb at 1280 x 1024 and at 1920 x 1080,
# each with openbox (full screen needs a window manager); the program
# installed with cmake --install, its settings in a fresh XDG_CONFIG_HOME
# (written by a first start that is not measured).
#   - launch to first frame on both screens, taking turns with
#     bench/bare_window on the smaller one (launch_bench);
#   - the cost of a whole frame and of a card turned over, in the program
#     (frame_bench, on each screen);
#   - a click on a card, press to pixels changed on the 1280 x 1024 screen,
#     blocks of presses taking turns with bare_window, which draws its whole
#     frame again at each press (press_bench; New Game between the game's presses);
#   - the CPU of the running game clock's ticks (launch_bench idle, one card
#     turned over first: sixty ticks in 60 s, as /proc counts CPU in 10 ms steps);
#   - resident memory 4 s after start on each screen.
# With BASE_BUILD_DIR (a build of the code before a change) the program and
# frame_bench of that build are measured the same way, taking turns.
# Usage: bench/render_bench.sh BUILD_DIR [RUNS] [BASE_BUILD_DIR]
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-15}
base=${3:+$(cd "$3" && pwd)}

. "$(dirname "$0")/../tests/real_window/x_session.sh"

start_x_session 1280 1024
small=$display
start_x_session 1920 1080
large=$display

export XDG_CONFIG_HOME=$work/config
cmake --install "$build" --prefix "$work/install" >"$work/install.log"
builds=(install)
if [ -n "$base" ]; then
  cmake --install "$base" --prefix "$work/base" >"$work/install-base.log"
  builds+=(base)
fi
# launch_bench starts one program file per contender: each a screen and an installation.
contender() {
  printf '#!/bin/sh\nDISPLAY=%s exec %s\n' "$2" "$3" >"$work/$1"
  chmod +x "$work/$1"
  echo "$work/$1"
}
DISPLAY=$small "$build/bench/launch_bench" startup 1 "$work/install/tilegrove" >"$work/first-start.log"

echo "== Launch to first frame (bare window at 1280 x 1024; the game at 1280 x 1024 and 1920 x 1080)"
programs=("$(contender bare-1280x1024 "$small" "$build/bench/bare_window")")
for b in "${builds[@]}"; do
  programs+=("$(contender "$b-1280x1024" "$small" "$work/$b/tilegrove")" "$(contender "$b-1920x1080" "$large" "$work/$b/tilegrove")")
done
"$build/bench/launch_bench" startup "$runs" "${programs[@]}"

echo "== A whole frame and a card turned over, in the program"
for round in 1 2; do
  for dir in "$build" ${base:+"$base"}; do
    for screen in "$small@1280x1024" "$large@1920x1080"; do
      echo "-- $(basename "$dir") at ${screen#*@} (round $round)"
      DISPLAY=${screen%@*} "$dir/bench/frame_bench" 40 2>/dev/null
    done
  done
done

echo "== A click on a card, press to pixels changed, at 1280 x 1024"
export DISPLAY=$small
read -r x y < <("$build/tests/screenshot_check" --where img4_1 1280 1024)
read -r nx ny < <("$build/tests/screenshot_check" --where imgNewGame 1280 1024)
press_block() {
  local name=$1 program=$2
  "$program" >"$work/press-$name.log" 2>&1 &
  local pid=$!
  timeout 15 xdotool search --sync --onlyvisible --name "$3" >/dev/null
  sleep 1.5
  echo -n "$name: "
  if [ "$name" = bare ]; then
    "$build/bench/press_bench" 10 "$x" "$y"
  else
    "$build/bench/press_bench" 10 "$x" "$y" "$nx" "$ny"
  fi
  kill -TERM "$pid"
  wait "$pid" || true
}
for round in 1 2 3; do
  press_block bare "$build/bench/bare_window" '^Bare window$'
  for b in "${builds[@]}"; do press_block "$b" "$work/$b/tilegrove" '^Tilegrove$'; done
done

echo "== The game clock running: sixty ticks in 60 s (one card turned over first), at 1280 x 1024"
for b in "${builds[@]}"; do
  echo "-- $b"
  "$build/bench/launch_bench" idle 60 --then "xdotool mousemove $x $y click 1" "$work/$b/tilegrove"
done

echo "== Resident memory 4 s after start"
for b in "${builds[@]}"; do
  for screen in "$small@1280x1024" "$large@1920x1080"; do
    DISPLAY=${screen%@*} "$work/$b/tilegrove" >/dev/null 2>&1 &
    pid=$!
    sleep 4
    echo "$b at ${screen#*@}: $(grep VmRSS "/proc/$pid/status" | tr -s ' \t' ' ')"
    kill -TERM "$pid"
    wait "$pid" || true
  done
done
