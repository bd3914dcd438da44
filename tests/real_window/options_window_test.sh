#!/usr/bin/env bash
# The Options window in the real window: the installed program starts with no
# settings (its first start writes them; the lock is then switched off), the Options button opens the window
# over the game, the screenshot shows the whole canvas in the Options colour
# with its pictures, a parent switches the sound off, and Back to the Fun
# returns to a fresh board of face-down cards. SIGTERM then ends the program
# with exit code 0 and the switch saved.
# Usage: options_window_test.sh BUILD_DIR SCREENSHOT_CHECK
# With TILEGROVE_KEEP_SCREENSHOTS=folder the screenshots are kept there.
set -euo pipefail
build=$1
checker=$2
width=1024
height=768

. "$(dirname "$0")/x_session.sh"

start_x_session "$width" "$height"

cmake --install "$build" --prefix "$work/install" >"$work/install.log"
export XDG_CONFIG_HOME=$work/config
# The parental lock, On from the first start, would stand in front of Options.
store_after_first_start Lock=0
export TILEGROVE_SCREENSHOT=$work/shot.bmp
"$work/install/tilegrove" >"$work/program.log" 2>&1 &
program_pid=$!
timeout 15 xdotool search --sync --name '^Tilegrove$' >/dev/null
for _ in $(seq 100); do [ -e "$TILEGROVE_SCREENSHOT" ] && break; sleep 0.1; done

keep() {
  if [ -n "${TILEGROVE_KEEP_SCREENSHOTS:-}" ]; then cp "$TILEGROVE_SCREENSHOT" "$TILEGROVE_KEEP_SCREENSHOTS/$1.bmp"; fi
}
# Runs the checker on the screenshot until it matches, for up to 5 seconds.
expect_screen() {
  local what=$1
  shift
  expect_check "$what" 5 "$checker" "$@" "$TILEGROVE_SCREENSHOT" "$width" "$height"
}

expect_screen "the game does not show at the start"
click imgOptions
expect_screen "the Options window does not cover the canvas in its colour" --window TForm2
keep options
click TForm2.rbSoundOff
click TForm2.lblReq
sleep 0.5
keep requirements
click TForm2.imgBack
# Options, clicked, stays lit until the pointer crosses a control that puts it
# out; the board's own background does, and the game then shows as drawn.
read -r x y < <("$checker" --where pnlTwo "$width" "$height")
xdotool mousemove "$x" "$y"
expect_screen "Back to the Fun does not show the game again"
cards=$("$checker" --cards "$TILEGROVE_SCREENSHOT" "$width" "$height")
echo "cards: $cards"
if [ "$cards" != "img4_1=back img4_2=back img4_3=back img4_4=back" ]; then
  echo "FAIL: the board after Back to the Fun is not a fresh one"; exit 1
fi
keep back

end_game_with_sigterm
sound=$("$work/install/tgstore" get 'Software\Vantorel\Tilegrove' Sound)
if [ "$sound" != "0" ]; then
  echo "FAIL: the sound switched off in the Options window was not saved (Sound is '$sound')"; exit 1
fi
echo "PASS: Options opened over the game in its colour, Back to the Fun dealt a fresh board, the switch was saved"
