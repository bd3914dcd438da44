#!/usr/bin/env bash
# A message box in the real window, and the session ending while it shows: the
# installed program starts with no settings at all (its first start writes
# them), a parent browses to a card set whose pack is damaged, the message box
# shows inside the game's window, and SIGTERM ends the program within a second
# with exit code 0 and its settings saved.
# Usage: message_box_test.sh BUILD_DIR SCREENSHOT_CHECK
set -euo pipefail
build=$1
checker=$2
width=1024
height=768

. "$(dirname "$0")/x_session.sh"

start_x_session "$width" "$height"

cmake --install "$build" --prefix "$work/install" >"$work/install.log"
# Damaged, not deleted: a missing file stops the start as an incomplete installation.
printf 'not a card pack\n' >"$work/install/Bin/Set2.zip"
export XDG_CONFIG_HOME=$work/config
export TILEGROVE_SCREENSHOT=$work/shot.bmp
"$work/install/tilegrove" >"$work/program.log" 2>&1 &
program_pid=$!
timeout 15 xdotool search --sync --name '^Tilegrove$' >/dev/null
for _ in $(seq 100); do [ -e "$TILEGROVE_SCREENSHOT" ] && break; sleep 0.1; done

click imgGameOptions
# The appearance panel shows in its colour before its swatches can be clicked.
for _ in $(seq 300); do
  "$checker" --colour pnlChange 0 173 183 "$TILEGROVE_SCREENSHOT" "$width" "$height" >/dev/null 2>&1 && break
  sleep 0.1
done
# A colour picked before the message box: saved at the end, it shows the shutdown ran.
click Shape62
click imgSetUp
for _ in $(seq 100); do grep -q 'Set2.zip' "$work/program.log" && break; sleep 0.1; done
if ! grep -q 'Set2.zip' "$work/program.log"; then
  echo "FAIL: no message about the damaged pack"; cat "$work/program.log"; exit 1
fi
sleep 0.5
if [ -n "${TILEGROVE_KEEP_SCREENSHOT:-}" ]; then cp "$TILEGROVE_SCREENSHOT" "$TILEGROVE_KEEP_SCREENSHOT"; fi

started=$(date +%s%N)
kill -TERM "$program_pid"
set +e
for _ in $(seq 50); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.02; done
ended=$(date +%s%N)
kill -0 "$program_pid" 2>/dev/null && still=1 || still=0
wait "$program_pid"
code=$?
set -e
elapsed=$(( (ended - started) / 1000000 ))
if [ "$still" = 1 ]; then
  echo "FAIL: the program still ran 1 s after SIGTERM with a message box showing"; exit 1
fi
if [ "$code" -ne 0 ]; then
  echo "FAIL: exit code $code"; cat "$work/program.log"; exit 1
fi
# The swatch's colour, rgb(0, 0, 51), as a colour value 0x00BBGGRR.
color=$("$work/install/tgstore" get 'Software\Vantorel\Tilegrove' Color)
if [ "$color" != "3342336" ]; then
  echo "FAIL: the colour picked was not saved (Color is '$color')"; exit 1
fi
echo "PASS: message box in the window, SIGTERM ended the program in ${elapsed} ms with exit code 0, settings saved"
