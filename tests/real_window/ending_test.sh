#!/usr/bin/env bash
# An ending in the real window: the installed program starts with the settings
# of a first start (endings on) but the Hall of Fame off, xdotool finishes the 2 x 2 board,
# and the screenshots show one of the eight endings centred over the main
# window with the board showing around it, a later screenshot another frame of
# the same animation, and after its seconds no ending and a new face-down board.
# Usage: ending_test.sh BUILD_DIR SCREENSHOT_CHECK ENDING_CHECK
# With TILEGROVE_KEEP_SCREENSHOTS=folder the screenshots are kept there.
set -euo pipefail
build=$1
checker=$2
ending_check=$3
width=1024
height=768

. "$(dirname "$0")/x_session.sh"

start_x_session "$width" "$height"

cmake --install "$build" --prefix "$work/install" >"$work/install.log"
export XDG_CONFIG_HOME=$work/config
# What a first start writes, but with the Hall of Fame off: the finished board
# is not ranked, so no initials are asked for before the next deal.
for value in Ani=1 Sound=1 Keyboard=1 Lock=1 HallOfFame=0 DelHS=0 Warning=1 WarningHelp=1; do
  "$work/install/tgstore" set 'Software\Vantorel\Tilegrove' "${value%=*}" dword "${value#*=}" >/dev/null
done
export TILEGROVE_SCREENSHOT=$work/shot.bmp
"$work/install/tilegrove" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")
timeout 15 xdotool search --sync --name '^Tilegrove$' >/dev/null
for _ in $(seq 100); do [ -e "$TILEGROVE_SCREENSHOT" ] && break; sleep 0.1; done

# The newest screenshot kept under a name of its own, so that every check of one
# moment reads the same picture. A hard link, as a copy could be cut across by the
# program putting its next screenshot in place.
snap() { ln -f "$TILEGROVE_SCREENSHOT" "$work/$1.bmp"; if [ -n "${TILEGROVE_KEEP_SCREENSHOTS:-}" ]; then cp "$work/$1.bmp" "$TILEGROVE_KEEP_SCREENSHOTS/$1.bmp"; fi; }
click_card() {
  local x y
  read -r x y < <("$checker" --where "img4_$1" "$width" "$height")
  xdotool mousemove "$x" "$y" click 1
  wait_for_cards "img4_$1=face"
}
# Turns two cards; true when they were a pair (both gone), false when both turned back.
turn() {
  click_card "$1"
  click_card "$2"
  local pattern="img4_$1=(gone|back).*img4_$2=(gone|back)"
  [ "$1" -gt "$2" ] && pattern="img4_$2=(gone|back).*img4_$1=(gone|back)"
  wait_for_cards "$pattern"
  [[ "$(cards)" =~ img4_$1=gone ]]
}
ending_now() { "$ending_check" "$work/$1.bmp" "$width" "$height" 2>"$work/$1.log"; }

wait_for_cards '^img4_1=back img4_2=back img4_3=back img4_4=back$'
# Equal faces are found in at most three turns. The last pair ends the board:
# its ending may cover the cards, so only the ending is watched after it.
if turn 1 2; then
  last=(3 4)
elif turn 1 3; then
  last=(2 4)
else
  turn 1 4 || fail "1 and 4 are no pair after 1 matched neither 2 nor 3"
  last=(2 3)
fi
click_card "${last[0]}"
click_card "${last[1]}"

# The ending shows, centred over the board, which shows around it.
shown=none
for _ in $(seq 30); do
  snap first
  shown=$(ending_now first)
  [ "$shown" != none ] && break
  sleep 0.1
done
[ "$shown" != none ] || fail "no ending shows after the board was finished"
started=$(date +%s.%N)
read -r window first_frame <<<"$shown"
echo "ending: $window, frame $first_frame"; cat "$work/first.log"

# Some frames later the same ending shows another frame.
later=
for _ in $(seq 40); do
  sleep 0.15
  snap later
  later=$(ending_now later)
  read -r later_window later_frame <<<"$later"
  [ "$later_window" = "$window" ] && [ "$later_frame" != "$first_frame" ] && break
done
[ "$later_window" = "$window" ] && [ "$later_frame" != "$first_frame" ] || fail "the ending does not animate (later: '$later')"
echo "later: $window, frame $later_frame"; cat "$work/later.log"

# After its seconds (5 to 11) it has gone and a new board lies face down.
for _ in $(seq 150); do
  snap after
  [ "$(ending_now after)" = none ] && break
  sleep 0.1
done
[ "$(ending_now after)" = none ] || fail "the ending is still there after 15 seconds"
seconds=$(echo "$(date +%s.%N) - $started" | bc)
echo "gone after about $seconds s"
wait_for_cards '^img4_1=back img4_2=back img4_3=back img4_4=back$'
snap dealt

end_game_with_sigterm
echo "PASS: $window showed centred over the board and animated, then went and a new board was dealt"
