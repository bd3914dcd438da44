#!/usr/bin/env bash
# Hover highlighting in the real window: the installed program starts with no
# settings, xdotool moves the pointer onto New Game and the screenshot shows
# the button's hover twin (its words in the lit colour); moving onto the left
# bar's own background puts it out again. SIGTERM then ends the program with
# exit code 0.
# Usage: hover_test.sh BUILD_DIR SCREENSHOT_CHECK HOVER_CHECK
# With TILEGROVE_KEEP_SCREENSHOTS=folder the screenshots are kept there.
set -euo pipefail
build=$1
checker=$2
hover_check=$3
width=1024
height=768

. "$(dirname "$0")/x_session.sh"

start_x_session "$width" "$height"

cmake --install "$build" --prefix "$work/install" >"$work/install.log"
export XDG_CONFIG_HOME=$work/config
export TILEGROVE_SCREENSHOT=$work/shot.bmp
"$work/install/tilegrove" >"$work/program.log" 2>&1 &
program_pid=$!
timeout 15 xdotool search --sync --name '^Tilegrove$' >/dev/null
for _ in $(seq 100); do [ -e "$TILEGROVE_SCREENSHOT" ] && break; sleep 0.1; done

keep() {
  if [ -n "${TILEGROVE_KEEP_SCREENSHOTS:-}" ]; then cp "$TILEGROVE_SCREENSHOT" "$TILEGROVE_KEEP_SCREENSHOTS/$1.bmp"; fi
}
# Asks the checker which picture New Game shows until it is the wanted one, for up to 5 seconds.
expect_new_game() {
  local want=$1 seen=""
  for _ in $(seq 50); do
    seen=$("$hover_check" imgNewGame "$TILEGROVE_SCREENSHOT" "$width" "$height" 2>"$work/check.log" || true)
    [ "$seen" = "$want" ] && break
    sleep 0.1
  done
  cat "$work/check.log"
  if [ "$seen" != "$want" ]; then
    echo "FAIL: New Game shows '$seen', not its $want picture"; cat "$work/program.log"; exit 1
  fi
}

expect_new_game normal
keep start
read -r x y < <("$checker" --where imgNewGame "$width" "$height")
xdotool mousemove "$x" "$y"
expect_new_game hover
keep new_game_lit
# The left bar's own background: left of its buttons, above the board sizes (canvas 5, 250).
scale=$(awk -v w="$width" -v h="$height" 'BEGIN { s = w / 800; if (h / 600 < s) s = h / 600; print s }')
read -r x y < <(awk -v w="$width" -v h="$height" -v s="$scale" 'BEGIN { printf "%d %d\n", (w - 800 * s) / 2 + 5.5 * s, (h - 600 * s) / 2 + 250.5 * s }')
xdotool mousemove "$x" "$y"
expect_new_game normal
keep left_bar

end_game_with_sigterm
echo "PASS: New Game showed its hover twin under the pointer and its normal picture again over the left bar"
