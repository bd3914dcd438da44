#!/usr/bin/env bash
# The Hall of Fame in the real window: the installed program starts with no
# settings (its first start writes them: endings and the Hall of Fame on),
# xdotool finishes the 2 x 2 board, and after the ending the letters window
# shows over the game; three letters and All Done are clicked, and the
# screenshot shows the page with the new entry's tries and time in blue.
# SIGTERM then ends the program with exit code 0 and the entry saved.
# Usage: hall_of_fame_test.sh BUILD_DIR SCREENSHOT_CHECK
# With TILEGROVE_KEEP_SCREENSHOTS=folder the screenshots are kept there.
set -euo pipefail
build=$1
checker=$2
# The screen the program asks for: the canvas is shown unscaled, so the
# letters of the new entry keep their exact colour.
width=800
height=600

. "$(dirname "$0")/x_session.sh"

start_x_session "$width" "$height"

cmake --install "$build" --prefix "$work/install" >"$work/install.log"
export XDG_CONFIG_HOME=$work/config
export TILEGROVE_SCREENSHOT=$work/shot.bmp
"$work/install/tilegrove" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")
timeout 15 xdotool search --sync --name '^Tilegrove$' >/dev/null
for _ in $(seq 100); do [ -e "$TILEGROVE_SCREENSHOT" ] && break; sleep 0.1; done

keep() { if [ -n "${TILEGROVE_KEEP_SCREENSHOTS:-}" ]; then cp "$TILEGROVE_SCREENSHOT" "$TILEGROVE_KEEP_SCREENSHOTS/$1.bmp"; fi; }
fail() { echo "FAIL: $1"; keep failed; cat "$work/program.log"; exit 1; }
click_card() {
  click "img4_$1"
  wait_for_cards "img4_$1=face"
}
tries=0
# Turns two cards; true when they were a pair (both gone), false when both turned back.
turn() {
  click_card "$1"
  click_card "$2"
  tries=$((tries + 1))
  local pattern="img4_$1=(gone|back).*img4_$2=(gone|back)"
  [ "$1" -gt "$2" ] && pattern="img4_$2=(gone|back).*img4_$1=(gone|back)"
  wait_for_cards "$pattern"
  [[ "$(cards)" =~ img4_$1=gone ]]
}
# Runs the checker on the screenshot until it matches, for up to SECONDS seconds.
expect_screen() {
  local what=$1 seconds=$2
  shift 2
  expect_check "$what" "$seconds" "$checker" "$@" "$TILEGROVE_SCREENSHOT" "$width" "$height"
}

wait_for_cards '^img4_1=back img4_2=back img4_3=back img4_4=back$'
# Equal faces are found in at most three turns; the last pair ends the board.
if turn 1 2; then
  last=(3 4)
elif turn 1 3; then
  last=(2 4)
else
  turn 1 4 || fail "1 and 4 are no pair after 1 matched neither 2 nor 3"
  last=(2 3)
fi
click_card "${last[0]}"
click "img4_${last[1]}"
tries=$((tries + 1))

# The ending plays for up to 11 seconds; then the letters window shows over the game.
expect_screen "the letters window does not show after the ending" 15 --window TForm5
keep letters
for letter in Label11 Label9 Label13; do
  click "TForm5.$letter"
done
sleep 0.5
keep letters-clicked
click TForm5.imgDone

# The page shows the new entry, its tries and its time in pure blue.
expect_screen "the new entry's tries are not blue on the page" 5 --colour lblPairs4Mov0 0 0 255
expect_screen "the new entry's time is not blue on the page" 5 --colour lblPairs4Tim0 0 0 255
keep page

end_game_with_sigterm
hs='Software\Vantorel\Tilegrove\HS'
moves=$("$work/install/tgstore" get "$hs" Pairs4Mov0)
initials=$("$work/install/tgstore" get "$hs" Pairs4Ini0)
[ "$moves" = "$tries" ] || fail "Pairs4Mov0 is '$moves', not the $tries tries played"
[ "$initials" = "KIM" ] || fail "Pairs4Ini0 is '$initials', not KIM"
echo "PASS: after the ending the letters window took K, I, M; the page showed the entry of $tries tries in blue; it was saved"
