#!/usr/bin/env bash
# The Windows build's figures, under Wine on Xvfb (1024 x 768), beside the same
# game on Linux and a bare SDL window under Wine:
# - the size of the setup program and of the installation;
# - launch to first frame (the program writes its first frame to
#   TILEGROVE_SCREENSHOT just before presenting it; the time runs from the
#   start of the command to the file's appearance), with Wine's server
#   already running, as for a second program of a session; the first start
#   after the prefix is made is shown on its own;
# - the resident memory of the game's process once its first frame is shown
#   and a second has passed (Wine's process: the Windows program and Wine's
#   own libraries), and the working set Windows reports of it (bench/working_set.c).
# Each program RUNS times (default 5), taking turns; medians and ranges.
# Usage: bench/windows_bench.sh SETUP_EXE HOST_BUILD_DIR DEPS_PREFIX [RUNS]
#   HOST_BUILD_DIR: the Linux build (its tilegrove is installed for the comparison);
#   DEPS_PREFIX: the Windows dependency prefix (SDL2 for the bare window).
set -euo pipefail
setup=$(realpath "$1")
host=$(realpath "$2")
deps=$(realpath "$3")
runs=${4:-5}
width=1024
height=768
here=$(cd "$(dirname "$0")" && pwd)

# Fine-grained looks: the first frame is timed by its file's appearance.
wait_step=0.01
. "$here/../tests/windows/wine_session.sh"
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# stats LABEL UNIT VALUES...: median and range.
stats() {
  local label=$1 unit=$2
  shift 2
  printf '%s\n' "$@" | sort -n | awk -v label="$label" -v unit="$unit" '
    { v[NR] = $1 }
    END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
          printf "  %-50s median %7.0f %s  (range %.0f-%.0f, %d runs)\n", label, m, unit, v[1], v[NR], NR }'
}

echo "== load before: $(uptime)"
start_wine_session "$width" "$height"
start=$(now_ms)
"$wine" "$setup" /S || fail "setup.exe /S failed"
install=$WINEPREFIX/drive_c/Program\ Files/Tilegrove
echo "== Setup program: $(stat -c %s "$setup") bytes ($(awk -v b="$(stat -c %s "$setup")" 'BEGIN { printf "%.1f", b / 1048576 }') MiB); setup.exe /S took $(( $(now_ms) - start )) ms"
echo "== Installed: $(du -sk "$install" | cut -f1) KiB in $(find "$install" -type f | wc -l) files (Bin\\ $(du -sk "$install/Bin" | cut -f1) KiB)"

# The bare window, cross-built with the same compiler, beside SDL2.dll.
mkdir -p "$work/bare"
x86_64-w64-mingw32-g++-posix -O2 -std=c++20 -I"$deps/include/SDL2" "$here/bare_window.cpp" -o "$work/bare/bare_window.exe" \
  -static -mwindows -L"$deps/lib" -lmingw32 -lSDL2main "$deps/lib/libSDL2.dll.a"
cp "$install/SDL2.dll" "$work/bare/"
x86_64-w64-mingw32-gcc-posix -O2 -municode "$here/working_set.c" -o "$work/working_set.exe" -static -lpsapi

# The Linux game, installed, its settings written by a first start.
cmake --install "$host" --prefix "$work/linux" >/dev/null
export XDG_CONFIG_HOME=$work/config

shot=$work/shot.bmp
shot_windows="Z:${shot//\//\\}"
# launch KIND: starts one program, sets pid, ms (launch to first frame) and rss_kib.
launch() {
  rm -f "$shot"
  local started
  started=$(now_ms)
  case "$1" in
    wine-game) TILEGROVE_SCREENSHOT=$shot_windows "$wine" 'C:\Program Files\Tilegrove\tilegrove.exe' >"$work/$1.log" 2>&1 & ;;
    wine-bare) TILEGROVE_SCREENSHOT=$shot_windows "$wine" "Z:${work//\//\\}\\bare\\bare_window.exe" >"$work/$1.log" 2>&1 & ;;
    linux-game) TILEGROVE_SCREENSHOT=$shot "$work/linux/tilegrove" >"$work/$1.log" 2>&1 & ;;
  esac
  pid=$!
  wait_for "$1's first frame" test -e "$shot"
  ms=$(( $(now_ms) - started ))
  sleep 1
  rss_kib=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
  working_set_kib=
  case "$1" in
    wine-game) working_set_kib=$(windows_memory tilegrove.exe) ;;
    wine-bare) working_set_kib=$(windows_memory bare_window.exe) ;;
  esac
}
# windows_memory NAME.exe: the working set Windows reports of it (KiB), through GetProcessMemoryInfo.
windows_memory() {
  "$wine" "Z:${work//\//\\}\\working_set.exe" "$1" | tr -d '\r' | tee -a "$work/working-set.log" |
    sed -n 's/.*working set \([0-9]*\) KiB.*/\1/p'
}
# finish KIND: ends it the way its system would (WM_CLOSE, SIGTERM).
finish() {
  case "$1" in
    wine-game) "$wine" taskkill /IM tilegrove.exe >/dev/null ;;
    wine-bare) "$wine" taskkill /IM bare_window.exe >/dev/null ;;
    linux-game) kill -TERM "$pid" ;;
  esac
  wait_for "$1's end" eval '! kill -0 "$pid" 2>/dev/null'
  wait "$pid" || true
}

launch wine-game
echo "== First start of the game under Wine (writes the settings): ${ms} ms, RSS ${rss_kib} KiB"
finish wine-game
launch linux-game
finish linux-game

declare -A times memory working_sets
kinds=(wine-bare wine-game linux-game)
for _ in $(seq "$runs"); do
  for kind in "${kinds[@]}"; do
    launch "$kind"
    times[$kind]+=" $ms"
    memory[$kind]+=" $rss_kib"
    [ -z "$working_set_kib" ] || working_sets[$kind]+=" $working_set_kib"
    finish "$kind"
  done
done
echo "== Launch to first frame at ${width} x ${height}, $runs runs each, taking turns (Wine's server running)"
stats "bare SDL window under Wine" ms ${times[wine-bare]}
stats "Tilegrove under Wine" ms ${times[wine-game]}
stats "Tilegrove on Linux (same Xvfb, no window manager)" ms ${times[linux-game]}
echo "== Resident memory a second after the first frame"
stats "bare SDL window under Wine" KiB ${memory[wine-bare]}
stats "Tilegrove under Wine" KiB ${memory[wine-game]}
stats "Tilegrove on Linux" KiB ${memory[linux-game]}
echo "== Working set as Windows reports it (GetProcessMemoryInfo under Wine), at the same moment"
stats "bare SDL window under Wine" KiB ${working_sets[wine-bare]}
stats "Tilegrove under Wine" KiB ${working_sets[wine-game]}
echo "   last reading: $(grep tilegrove "$work/working-set.log" | tail -n 1)"
echo "== load after: $(uptime)"
