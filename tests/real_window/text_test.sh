#!/usr/bin/env bash
# Texts whole in the real window on a 1366 x 768 screen, where the canvas is
# scaled by 1.28 and hinting draws many texts wider than 1.28 times their
# unscaled width: the clock and counters of the game, the appearance panel,
# the Options window and its Feedback panel. For each control text_check
# places and rasterises its texts as the SDL backend does and every fully
# inked point must show the text's colour in the screenshot.
# Usage: text_test.sh BUILD_DIR SCREENSHOT_CHECK TEXT_CHECK
# With TILEGROVE_KEEP_SCREENSHOTS=folder the screenshots are kept there.
set -euo pipefail
build=$1
checker=$2
text_checker=$3
width=1366
height=768

. "$(dirname "$0")/x_session.sh"

start_x_session "$width" "$height"

cmake --install "$build" --prefix "$work/install" >"$work/install.log"
export XDG_CONFIG_HOME=$work/config
# The parental lock, On from the first start, would stand in front of Options.
store_after_first_start Lock=0
export TILEGROVE_SCREENSHOT=$work/shot.bmp
start_game "$work/program.log"
for _ in $(seq 100); do [ -e "$TILEGROVE_SCREENSHOT" ] && break; sleep 0.1; done

keep() {
  if [ -n "${TILEGROVE_KEEP_SCREENSHOTS:-}" ]; then cp "$TILEGROVE_SCREENSHOT" "$TILEGROVE_KEEP_SCREENSHOTS/$1.bmp"; fi
}
# A point of the canvas (x y) on this screen, where resting the pointer lights nothing.
rest_pointer_at() {
  local scale_x scale_y
  read -r scale_x scale_y < <(awk -v w="$width" -v h="$height" -v x="$1" -v y="$2" 'BEGIN {
    s = (w / 800 < h / 600) ? w / 800 : h / 600
    printf "%d %d\n", (w - 800 * s) / 2 + x * s, (h - 600 * s) / 2 + y * s }')
  xdotool mousemove "$scale_x" "$scale_y"
}
# Runs text_check on the screenshot until every text is whole, for up to 5 seconds.
expect_whole() {
  local what=$1
  shift
  expect_check "$what" 5 "$text_checker" "$TILEGROVE_SCREENSHOT" "$width" "$height" "$@"
}

expect_whole "the game's texts are not whole" Label1 lblTime Label2 lblTries Label10 lblGame
keep game
click imgGameOptions
rest_pointer_at 180 360
expect_whole "the appearance panel's texts are not whole" Label3 lblBack Label5 GroupBox3 gbAni rbAniOn rbAniOff
keep appearance
click imgOptions
rest_pointer_at 10 300
expect_whole "the Options window's texts are not whole" TForm2.Label1 TForm2.rbSoundOn TForm2.rbSoundOff TForm2.Label2 \
  TForm2.Label4 TForm2.Label35 TForm2.lblCC TForm2.lblReq TForm2.lblReport TForm2.lblAbout
keep options
click TForm2.lblReport
rest_pointer_at 10 300
expect_whole "the Feedback panel's texts are not whole" TForm2.Label24 TForm2.Label25 TForm2.lblServiceAddress TForm2.Label26 \
  TForm2.lblHelpAddress
keep feedback

end_game_with_sigterm
echo "PASS: every text checked shows whole at $width x $height"
