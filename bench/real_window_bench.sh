#!/usr/bin/env bash
# Start-up and idle of the installed program, measured from outside as a
# user's machine sees them: Xvfb with openbox (full screen needs a window
# manager), the program installed with cmake --install, its settings in a
# fresh XDG_CONFIG_HOME (written by a first start that is not measured).
#   - launch to first frame, taking turns with bench/bare_window, an SDL
#     program that opens the same kind of window and presents one frame;
#   - wake-ups and CPU of every thread over 10 s of idling, with the game
#     clock stopped (just started) and running (one card turned over).
# Usage: bench/real_window_bench.sh BUILD_DIR [RUNS]
# BUILD_DIR needs the tests and benchmarks built (screenshot_check finds the card).
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-15}
width=1024
height=768

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

for n in $(seq 90 190); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
Xvfb "$display" -screen 0 "${width}x${height}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export DISPLAY=$display
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1

cmake --install "$build" --prefix "$work/install" >"$work/install.log"
export XDG_CONFIG_HOME=$work/config
program=$work/install/tilegrove
"$build/bench/launch_bench" startup 1 "$program" >"$work/first-start.log"

echo "== Launch to first frame"
"$build/bench/launch_bench" startup "$runs" "$build/bench/bare_window" "$program"
echo "== Idle, game clock stopped"
"$build/bench/launch_bench" idle 10 "$program"
echo "== Idle, game clock running (one card turned over)"
read -r x y < <("$build/tests/screenshot_check" --where img4_1 "$width" "$height")
"$build/bench/launch_bench" idle 10 --then "xdotool mousemove $x $y click 1" "$program"
