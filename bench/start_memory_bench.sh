#!/usr/bin/env bash
# Resident memory after start, measured from outside in one run beside a bare
# SDL window (bench/bare_window) on the same Xvfb screen with openbox, taking
# turns: each program is read (VmRSS, and Pss from smaps_rollup) SETTLE
# seconds after its window shows, the game on a settings store its first
# start wrote. For the last run of each it prints where the resident memory
# lies, mapping by mapping (libraries, heap, other anonymous memory, the X
# shared image of the window), and what the game holds above the bare window.
# The game is installed stripped, as the run command installs it. With
# BASE_PROGRAM set (a tilegrove executable built from the code before a
# change), that program runs from a copy of the same installation, taking turns.
# Usage: [BASE_PROGRAM=FILE] bench/start_memory_bench.sh BUILD_DIR [RUNS [WIDTH HEIGHT [SETTLE]]]
#   RUNS 3, 1280 x 1024 and 4 s unless given.
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-3}
width=${3:-1280}
height=${4:-1024}
settle=${5:-4}

. "$(dirname "$0")/../tests/real_window/x_session.sh"

cmake --install "$build" --prefix "$work/install" --strip >"$work/install.log"
if [ -n "${BASE_PROGRAM:-}" ]; then
  cp -r "$work/install" "$work/base"
  cp "$BASE_PROGRAM" "$work/base/tilegrove"
  strip "$work/base/tilegrove"
fi
start_x_session "$width" "$height"
export XDG_CONFIG_HOME=$work/config
store_after_first_start

# by_mapping PID FILE: resident kB by what is mapped (a library's segments added up).
by_mapping() {
  awk '/^[0-9a-f]+-[0-9a-f]+ / { name = $6 == "" ? "[anonymous]" : $6 ~ /^\/SYSV/ ? "[X shared image]" : $6; sub(/.*\//, "", name) }
       /^Rss:/ { rss[name] += $2 }
       END { for (n in rss) if (rss[n] > 0) print rss[n], n }' "/proc/$1/smaps" | sort -k2 >"$2"
}
# measure PROGRAM TITLE LABEL: starts it, reads it SETTLE s after its window shows, ends it.
measure() {
  "$1" >"$work/program.log" 2>&1 &
  local pid=$!
  pids+=("$pid")
  timeout 15 xdotool search --sync --name "^$2\$" >/dev/null
  sleep "$settle"
  local rss pss
  rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
  pss=$(awk '/^Pss:/ {print $2}' "/proc/$pid/smaps_rollup")
  by_mapping "$pid" "$work/$3.map"
  kill -TERM "$pid"
  wait "$pid" || true
  echo "$rss $pss" >>"$work/$3.runs"
  echo "  $3: VmRSS $rss kB, Pss $pss kB"
}

echo "== Resident memory ${settle} s after the window shows, ${width} x ${height}, $runs runs each, taking turns"
for run in $(seq "$runs"); do
  echo "run $run"
  measure "$build/bench/bare_window" "Bare window" bare
  measure "$work/install/tilegrove" Tilegrove game
  [ -z "${BASE_PROGRAM:-}" ] || measure "$work/base/tilegrove" Tilegrove before
done
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
bare_rss=$(cut -d' ' -f1 "$work/bare.runs" | median)
game_rss=$(cut -d' ' -f1 "$work/game.runs" | median)
bare_pss=$(cut -d' ' -f2 "$work/bare.runs" | median)
game_pss=$(cut -d' ' -f2 "$work/game.runs" | median)
awk -v b="$bare_rss" -v g="$game_rss" -v bp="$bare_pss" -v gp="$game_pss" 'BEGIN {
  printf "median VmRSS: bare window %d kB, Tilegrove %d kB: %.2f times the bare window\n", b, g, g / b
  printf "median Pss:   bare window %d kB, Tilegrove %d kB: %.2f times\n", bp, gp, gp / bp }'
if [ -n "${BASE_PROGRAM:-}" ]; then
  before_rss=$(cut -d' ' -f1 "$work/before.runs" | median)
  before_pss=$(cut -d' ' -f2 "$work/before.runs" | median)
  awk -v b="$bare_rss" -v g="$before_rss" -v bp="$bare_pss" -v gp="$before_pss" 'BEGIN {
    printf "before the change: median VmRSS %d kB, %.2f times the bare window; median Pss %d kB, %.2f times\n", g, g / b, gp, gp / bp }'
fi
echo "== Where the last run's resident memory lies (kB: Tilegrove, bare window, difference), largest difference first"
join -1 2 -2 2 -a 1 -a 2 -e 0 -o 0,1.1,2.1 "$work/game.map" "$work/bare.map" |
  awk '{ printf "%8d %8d %+8d  %s\n", $2, $3, $2 - $3, $1 }' | sort -k3 -n -r
if grep -v '^$' "$work/program.log" >/dev/null; then
  echo "the program wrote:"
  cat "$work/program.log"
fi
