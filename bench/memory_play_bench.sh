#!/usr/bin/env bash
# Resident memory of the installed program over a long scripted play, read
# from outside (VmRSS in /proc/PID/status every 5 s), against the bare SDL
# window (bench/bare_window) in the same X session. The build is installed
# stripped, as the run command installs it, and the program's size printed.
#
# The play, driven with xdotool in the real window under Xvfb with openbox:
# round after round, each of the four boards in turn (Pairs, several turns of
# two cards; the 2 x 2 board cleared, so endings play), then the appearance
# panel: the next card sets and backings, and every few rounds Steps or
# Match 4 instead of Pairs. The Hall of Fame is Off (its initials window
# would wait for letters) and the parental lock Off (it stands in front of
# nothing the play uses, but its notice would).
#
# Usage: [ENDINGS=off] memory_play_bench.sh BUILD_DIR [SECONDS [WIDTH HEIGHT]]
#   SECONDS of play, 600 for the recorded figure; 1280 x 1024 unless given.
#   ENDINGS=off plays with Animations Off: an ending's animation, once shown,
#   stays decoded for the rest of the run, which this sets apart.
#   SAYNAMES=0 plays with the spoken card names Off (On by default, as installed).
# BUILD_DIR must hold tests/screenshot_check (a build with the tests), which
# says where the controls lie on the screen, and bench/bare_window.
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-120}
width=${3:-1280}
height=${4:-1024}
checker=$build/tests/screenshot_check

. "$(dirname "$0")/../tests/real_window/x_session.sh"

cmake --install "$build" --prefix "$work/install" --strip >"$work/install.log"
echo "installed program, stripped: $(stat -c %s "$work/install/tilegrove") bytes"

start_x_session "$width" "$height"

rss() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }

"$build/bench/bare_window" >"$work/bare.log" 2>&1 &
bare=$!
pids+=("$bare")
timeout 15 xdotool search --sync --name '^Bare window$' >/dev/null
sleep 2
bare_kb=$(rss "$bare")
echo "bare window: VmRSS $bare_kb kB"
kill -TERM "$bare"
wait "$bare" || true

export XDG_CONFIG_HOME=$work/config
if [ "${ENDINGS:-on}" = off ]; then
  store_after_first_start Lock=0 HallOfFame=0 Ani=0 SayNames="${SAYNAMES:-1}"
else
  store_after_first_start Lock=0 HallOfFame=0 SayNames="${SAYNAMES:-1}"
fi

# Every control the play clicks, placed once: each --where runs the layout headless.
declare -A at
for control in imgNewGame imgGameOptions imgDone imgSetUp imgBGUp rbTwo rbThree rbFour rbSix rbPairs rbSteps rbMatch4 \
               $(for n in 4 12 16 36; do for k in $(seq "$n"); do echo "img${n}_$k"; done; done); do
  at[$control]=$("$checker" --where "$control" "$width" "$height")
done

"$work/install/tilegrove" >"$work/program.log" 2>&1 &
program=$!
pids+=("$program")
timeout 15 xdotool search --sync --name '^Tilegrove$' >/dev/null
sleep 1
started=$SECONDS
start_kb=$(rss "$program")
echo "Tilegrove after start-up: VmRSS $start_kb kB"

(
  while kill -0 "$program" 2>/dev/null; do
    echo "$((SECONDS - started)) $(rss "$program")"
    sleep 5
  done
) >"$work/rss.log" 2>/dev/null &
pids+=($!)

click() {
  local x y
  read -r x y <<<"${at[$1]}"
  xdotool mousemove "$x" "$y" click 1
  sleep 0.15
}
# A turn of two cards, judged one second after the second.
turn() {
  click "img${1}_$2"
  click "img${1}_$3"
  sleep 1.1
}
# Turns over the board's cells; the pairs move along with the round, so
# different faces come up each time. A card already removed takes no click.
play_board() {
  local n=$1 turns=$2 offset=$3 t a b
  for t in $(seq 0 $((turns - 1))); do
    a=$(((2 * t + offset) % n + 1))
    b=$(((2 * t + offset + 1 + t / n) % n + 1))
    [ "$a" = "$b" ] && b=$((b % n + 1))
    turn "$n" "$a" "$b"
  done
}
# Every pair of the 2 x 2 board: it is cleared and its ending plays.
clear_small_board() {
  click rbTwo
  local pair
  for pair in "1 2" "3 4" "1 3" "2 4" "1 4" "2 3"; do turn 4 $pair; done
  # The ending (up to 11 s) is modal: wait it out before the next board.
  [ "${ENDINGS:-on}" = off ] || sleep 12
}

round=0
while [ $((SECONDS - started)) -lt "$seconds" ]; do
  round=$((round + 1))
  case $((round % 4)) in
    1) game=rbSteps ;;
    3) game=rbMatch4 ;;
    *) game=rbPairs ;;
  esac
  click imgGameOptions
  click imgSetUp
  click imgSetUp
  click imgSetUp
  for _ in $(seq 7); do click imgBGUp; done
  click "$game"
  click imgDone
  if [ "$game" = rbMatch4 ]; then
    # Match 4 plays on the 6 x 6 board alone: four cards a turn.
    for t in $(seq 0 5); do
      for k in 0 1 2 3; do click "img36_$(((4 * t + k + round) % 36 + 1))"; done
      sleep 1.1
    done
    click imgGameOptions
    click rbPairs
    click imgDone
  else
    clear_small_board
    click rbThree; play_board 12 8 "$round"
    click rbFour; play_board 16 8 "$round"
    click rbSix; play_board 36 10 "$round"
  fi
  click imgNewGame
done

# Where the resident memory lies at the end: the heap, other anonymous
# mappings (large allocations, other threads' heaps), shared memory (the X
# image of the window) and files (libraries, the program).
awk '/^[0-9a-f]+-[0-9a-f]+ / { name = $6 == "" ? "anonymous" : $6 ~ /^\[heap\]$/ ? "heap" : $6 ~ /^\/SYSV/ ? "shared memory" : "files" }
     /^Rss:/ { rss[name] += $2 }
     END { printf "at the end:"; for (n in rss) printf " %s %d kB;", n, rss[n]; print "" }' "/proc/$program/smaps"
# The Options window states the peak to parents (its line "NN MB RAM, ..."),
# as this play measures it with endings On at 1920 x 1080.
stated=$(grep -o '"[0-9]* MB RAM' "$(dirname "$0")/../resources/layouts/TForm2.json" | tr -dc '0-9')
peak_mb=$(awk '/VmHWM/ {printf "%d", ($2 + 512) / 1024}' "/proc/$program/status")
if [ "$peak_mb" -le "$stated" ]; then
  peak_verdict="the Options window states $stated MB RAM: the peak of $peak_mb MB (VmHWM) holds to it"
else
  peak_verdict="the Options window states $stated MB RAM: the peak of $peak_mb MB (VmHWM) is ABOVE it; measure again and state what was measured"
fi
kill -TERM "$program"
wait "$program" || true
played=$((SECONDS - started))
echo "$peak_verdict"

echo "rounds played: $round in $played s (samples: t VmRSS kB)"
tr '\n' ';' <"$work/rss.log"
echo
awk -v bare="$bare_kb" -v start="$start_kb" '
  $1 <= 60 { at60 = $2 }
  $1 > 60 { if ($2 > max) max = $2; if (min == "" || $2 < min) min = $2 }
  { last = $2; if ($2 > peak) peak = $2 }
  END {
    printf "VmRSS: start %d kB (%.2f x bare), at 1 min %d kB, after 1 min min %d max %d kB, at the end %d kB (%.2f x bare), peak %d kB\n",
           start, start / bare, at60, min, max, last, last / bare, peak
    printf "growth after the first minute: %+d kB (max after 1 min - VmRSS at 1 min)\n", max - at60
  }' "$work/rss.log"
if grep -v '^$' "$work/program.log" >/dev/null; then
  echo "the program wrote:"
  cat "$work/program.log"
fi
