#!/usr/bin/env bash
# My pictures in the real window: 18 photos in "Tilegrove" of the pictures
# folder the user-dirs file names, the installed program started on set 18;
# the panel's up arrow reaches My pictures (its preview shows a photo), All
# Done deals the 2 x 2 board, a card turned shows a photo's colour. SIGTERM
# then ends the program with exit code 0 and "MyPictures" saved as 1.
# Usage: my_pictures_test.sh BUILD_DIR SCREENSHOT_CHECK MY_PICTURES_CHECK
# With TILEGROVE_KEEP_SCREENSHOTS=folder the screenshots are kept there.
set -euo pipefail
build=$1
checker=$2
photos=$3
width=1024
height=768

. "$(dirname "$0")/x_session.sh"

start_x_session "$width" "$height"

cmake --install "$build" --prefix "$work/install" >"$work/install.log"
export HOME=$work/home
export XDG_CONFIG_HOME=$work/config
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
# The pictures folder is the user's own choice, as a desktop writes it.
printf '# written by xdg-user-dirs-update\nXDG_PICTURES_DIR="$HOME/Fotos"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
"$photos" --make "$HOME/Fotos/Tilegrove"
store_after_first_start Set=18 Keyboard=0
export TILEGROVE_SCREENSHOT=$work/shot.bmp
"$work/install/tilegrove" >"$work/program.log" 2>&1 &
program_pid=$!
timeout 15 xdotool search --sync --name '^Tilegrove$' >/dev/null
for _ in $(seq 100); do [ -e "$TILEGROVE_SCREENSHOT" ] && break; sleep 0.1; done

where() {
  "$checker" --where "$1" "$width" "$height"
}
click() {
  local x y
  read -r x y < <(where "$1")
  xdotool mousemove "$x" "$y" click 1
}
keep() {
  if [ -n "${TILEGROVE_KEEP_SCREENSHOTS:-}" ]; then cp "$TILEGROVE_SCREENSHOT" "$TILEGROVE_KEEP_SCREENSHOTS/$1.bmp"; fi
}
# Asks the checker whether the control shows a photo, for up to 10 seconds.
expect_photo() {
  local control=$1 what=$2 x y
  read -r x y < <(where "$control")
  expect_check "$what" 10 "$photos" --photo "$x" "$y" "$TILEGROVE_SCREENSHOT"
}

click imgGameOptions
click imgSetUp
expect_photo imgSet "the panel's preview does not show a photo after the up arrow from set 18"
keep panel
click imgDone
sleep 0.5
click img4_1
expect_photo img4_1 "the card turned does not show a photo"
keep card

end_game_with_sigterm
chosen=$("$work/install/tgstore" get 'Software\Vantorel\Tilegrove' MyPictures)
set_kept=$("$work/install/tgstore" get 'Software\Vantorel\Tilegrove' Set)
if [ "$chosen" != "1" ] || [ "$set_kept" != "18" ]; then
  echo "FAIL: the choice was not saved (MyPictures '$chosen', Set '$set_kept')"; exit 1
fi
echo "PASS: My pictures chosen after set 18 showed a photo in the panel and in the turned card, and was saved"
