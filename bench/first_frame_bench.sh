#!/usr/bin/env bash
# Launch to first frame alone, measured from outside the installed program in
# one run beside a bare SDL window (bench/bare_window), taking turns, on Xvfb at
# 1280 x 1024 with openbox; the program installed with cmake --install, its
# settings written by a first start that is not measured. launch_bench prints
# each program's median and the paired median of its ratios to the bare window.
# With BASE_PROGRAM (a tilegrove executable built from the code before a
# change) that program runs from a copy of the same installation, taking turns.
# Usage: bench/first_frame_bench.sh BUILD_DIR [RUNS] [BASE_PROGRAM]
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-7}
base=${3:-}

. "$(dirname "$0")/../tests/real_window/x_session.sh"

start_x_session 1280 1024
export DISPLAY=$display
export XDG_CONFIG_HOME=$work/config
cmake --install "$build" --prefix "$work/install" >"$work/install.log"
programs=("$build/bench/bare_window" "$work/install/tilegrove")
if [ -n "$base" ]; then
  cp -r "$work/install" "$work/base"
  cp "$base" "$work/base/tilegrove-before"
  programs+=("$work/base/tilegrove-before")
fi
"$build/bench/launch_bench" startup 1 "$work/install/tilegrove" >"$work/first-start.log"
echo "== Launch to first frame at 1280 x 1024, $runs runs each, taking turns"
"$build/bench/launch_bench" startup "$runs" "${programs[@]}"
