#!/usr/bin/env bash
# Two starts of the installed program on one settings store, in Xvfb with
# openbox: only one runs. The other ends at once with exit code 3 and one line
# on standard error, and the running game comes to the front, from behind
# another program's window and from minimised. SIGTERM then ends the running
# game with exit code 0.
# Usage: two_copies_test.sh BUILD_DIR
set -euo pipefail
build=$1
line='Tilegrove is already running; bringing it to the front.'

. "$(dirname "$0")/x_session.sh"

fail() {
  echo "FAIL: $*"
  for log in "$work"/copy*.err; do echo "--- $(basename "$log")"; cat "$log"; done
  exit 1
}

start_x_session 1024 768

cmake --install "$build" --prefix "$work/install" >"$work/install.log"
export XDG_CONFIG_HOME=$work/config
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
# The keyboard On: with it Off the game keeps the focus by design, and this test
# needs another program in front first.
for name in Ani Sound Lock HallOfFame Warning WarningHelp; do
  "$work/install/tgstore" set 'Software\Vantorel\Tilegrove' "$name" dword 1
done
"$work/install/tgstore" set 'Software\Vantorel\Tilegrove' DelHS dword 0
"$work/install/tgstore" set 'Software\Vantorel\Tilegrove' Keyboard dword 0

# A start that finds the game running: exit code 3 and the one line, nothing else.
expect_refused() {
  local log=$1 code=$2
  [ "$code" -eq 3 ] || fail "the second start ended with exit code $code, not 3"
  [ "$(cat "$log")" = "$line" ] || fail "the second start wrote '$(cat "$log")', not '$line'"
}

active_is() {
  for _ in $(seq 100); do
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# Both started at once: whichever takes the store runs, the other steps back.
"$work/install/tilegrove" >/dev/null 2>"$work/copy1.err" &
first=$!
pids+=($first)
"$work/install/tilegrove" >/dev/null 2>"$work/copy2.err" &
second=$!
pids+=($second)
sleep 30 &
timer=$!
pids+=($timer)
set +e
wait -n -p ended "$first" "$second" "$timer"
code=$?
set -e
[ "$ended" != "$timer" ] || fail "neither start ended within 30 seconds"
if [ "$ended" = "$first" ]; then
  running=$second
  expect_refused "$work/copy1.err" "$code"
else
  running=$first
  expect_refused "$work/copy2.err" "$code"
fi
window=$(timeout 15 xdotool search --sync --name '^Tilegrove$' | head -n 1)
windows=$(xdotool search --name '^Tilegrove$' | wc -l)
[ "$windows" -eq 1 ] || fail "$windows windows named Tilegrove"
[ "$(xdotool getwindowpid "$window")" = "$running" ] || fail "the window is not the running copy's"
echo "one copy runs (process $running, window $window); the other ended with exit code 3 and '$line'"

# Another program's window is active; a new start brings the game back to the front.
xmessage -name other -title Other "another program" >/dev/null 2>&1 &
pids+=($!)
other=$(timeout 15 xdotool search --sync --name '^Other$' | head -n 1)
xdotool windowactivate --sync "$other"
active_is "$other" || fail "the other program's window could not be made active"
set +e
"$work/install/tilegrove" >/dev/null 2>"$work/copy3.err"
code=$?
set -e
expect_refused "$work/copy3.err" "$code"
active_is "$window" || fail "the game is not the active window after another start (active: $(xdotool getactivewindow))"
echo "from behind another window: the game came to the front"

# Minimised, it is restored too.
xdotool windowminimize --sync "$window"
xwininfo -id "$window" | grep -q 'IsUnMapped' || fail "the game window could not be minimised"
set +e
"$work/install/tilegrove" >/dev/null 2>"$work/copy4.err"
code=$?
set -e
expect_refused "$work/copy4.err" "$code"
active_is "$window" || fail "the minimised game is not the active window after another start"
xwininfo -id "$window" | grep -q 'IsViewable' || fail "the minimised game was not restored"
echo "from minimised: the game was restored and came to the front"

kill -TERM "$running"
set +e
wait "$running"
code=$?
set -e
[ "$code" -eq 0 ] || fail "SIGTERM ended the running game with exit code $code"
echo "PASS: one copy per settings store, the second start brings it to the front, SIGTERM exit code 0"
