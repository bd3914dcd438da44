#!/usr/bin/env bash
# The disk and memory the installed program uses: the size of the installation
# made by `cmake --install`, and the peak resident memory (VmHWM) of the
# program while a parent and a child use it under Xvfb with openbox: the
# Options window and its three panels, every card set and every backing
# browsed, the 6 x 6 board with every card clicked.
# Usage: footprint_bench.sh BUILD_DIR [WIDTH HEIGHT]
# BUILD_DIR must hold tests/screenshot_check (a build with the tests), which
# says where the controls lie on the screen.
set -euo pipefail
build=$1
width=${2:-800}
height=${3:-600}
checker=$build/tests/screenshot_check

. "$(dirname "$0")/../tests/real_window/x_session.sh"

cmake --install "$build" --prefix "$work/install" >"$work/install.log"
echo "installation: $(du -sb "$work/install" | cut -f1) bytes ($(du -sh "$work/install" | cut -f1))"

start_x_session "$width" "$height"

export XDG_CONFIG_HOME=$work/config
# The parental lock, On from the first start, would stand in front of Options.
store_after_first_start Lock=0
"$work/install/tilegrove" >"$work/program.log" 2>&1 &
program=$!
pids+=("$program")
timeout 15 xdotool search --sync --name '^Tilegrove$' >/dev/null
sleep 1
peak() { awk '/VmHWM/ {print $2 " kB"}' "/proc/$program/status"; }
click() {
  local x y
  read -r x y < <("$checker" --where "$1" "$width" "$height")
  xdotool mousemove "$x" "$y" click 1
  sleep 0.1
}
echo "peak memory after start-up: $(peak)"
click imgOptions
for link in lblCC lblReq lblReport; do click "TForm2.$link"; done
click TForm2.imgBack
click imgGameOptions
for _ in $(seq 18); do click imgSetUp; done
for _ in $(seq 50); do click imgBGUp; done
click imgDone
click rbSix
for k in $(seq 36); do click "img36_$k"; done
sleep 2
echo "peak memory after use at ${width} x ${height}: $(peak)"
# The Options window states the peak to parents (its line "NN MB RAM, ..."):
# measured at 1920 x 1080, the largest the renderer's buffers usually get.
stated=$(grep -o '"[0-9]* MB RAM' "$(dirname "$0")/../resources/layouts/TForm2.json" | tr -dc '0-9')
measured=$(awk '/VmHWM/ {printf "%d", ($2 + 512) / 1024}' "/proc/$program/status")
if [ "$measured" -le "$stated" ]; then
  echo "the Options window states $stated MB RAM: the peak of $measured MB holds to it"
else
  echo "the Options window states $stated MB RAM: the peak of $measured MB is ABOVE it; measure again and state what was measured"
  kill -TERM "$program"; wait "$program" || true
  exit 1
fi
kill -TERM "$program"
wait "$program" || true
