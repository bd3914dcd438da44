#!/usr/bin/env bash
# The keyboard lockdown in the real window, under openbox. The installed
# program starts with no settings, so its first start has the keyboard Off:
# another client cannot grab the keyboard, and alt+Tab, alt+F4, super+d, a
# focus theft by another client (through the window manager and directly), a
# minimise and a close from the window manager each leave the game mapped,
# full screen and focused (back, and staying so). SIGTERM, SIGINT and SIGHUP still end
# it through its shutdown. With the keyboard On the same focus theft holds and
# alt+F4 ends the program with exit code 0 and its settings saved. After
# kill -9 of a locked game another client can grab the keyboard at once.
# Usage: keyboard_lockdown_test.sh BUILD_DIR SCREENSHOT_CHECK X11_CHECK
set -euo pipefail
build=$1
checker=$2
x11=$3
width=1024
height=768
settings='Software\Vantorel\Tilegrove'

source "$(dirname "$0")/x_session.sh"
start_x_session "$width" "$height"
cmake --install "$build" --prefix "$work/install" >"$work/install.log"
export XDG_CONFIG_HOME=$work/config
locked="mapped=1 focused=1 0 0 $width $height"

start_game() {
  # With job control on, the program starts with SIGINT as a desktop starts it, not ignored as in a script's background.
  set -m
  "$work/install/tilegrove" >"$work/program.log" 2>&1 &
  program_pid=$!
  set +m
  game=$(timeout 15 xdotool search --sync --name '^Tilegrove$' | head -1)
  # Mapped, full screen and focused: the game is up (slowly on a busy machine).
  for _ in $(seq 300); do [ "$("$x11" state "$game")" = "$locked" ] && break; sleep 0.1; done
  [ "$("$x11" state "$game")" = "$locked" ] || fail "the game did not come up full screen and focused: $("$x11" state "$game")"
}
# Ends the program with a signal and expects exit code 0.
end_game() {
  kill "-$1" "$program_pid"
  set +e
  wait "$program_pid"
  local code=$?
  set -e
  [ "$code" -eq 0 ] || fail "SIG$1 ended the program with exit code $code"
}
milliseconds() { echo $(($(date +%s%N) / 1000000)); }
# expect_grab ANSWER WHAT: what another client's keyboard grab gets, within 30 s
# (the window shows and takes the focus before the game's loop takes its grab,
# the later the busier the machine; a grab tried meanwhile makes it try again).
expect_grab() {
  for _ in $(seq 300); do
    grab=$("$x11" grab || true)
    [ "$grab" = "$1" ] && return 0
    sleep 0.1
  done
  fail "$2 ($grab)"
}

# --- keyboard Off: the first start's choice ----------------------------------
start_game
expect_grab already-grabbed "another client could grab the keyboard from the locked game"
"$x11" window Other &
pids+=($!)
other=$(timeout 10 xdotool search --sync --name '^Other$' | head -1)
for _ in $(seq 100); do [ "$("$x11" state "$game")" = "$locked" ] && break; sleep 0.05; done

actions=("key alt+Tab" "key alt+F4" "key super+d" "windowactivate $other" "windowfocus $other" "windowminimize $game" "close")
for action in "${actions[@]}"; do
  if [ "$action" = close ]; then "$x11" close "$game"; else xdotool $action; fi
  started=$(milliseconds)
  # The game comes back and stays: within 30 s it shows locked in every
  # sample for 500 ms in a row. How fast it comes back is for the benches to
  # measure; a busy machine may delay the window manager and the game alike.
  back=""
  while :; do
    now=$(milliseconds)
    state=$("$x11" state "$game")
    if [ "$state" != "$locked" ]; then
      back=""
    elif [ -z "$back" ]; then
      back=$((now - started))
    elif [ $((now - started - back)) -ge 500 ]; then
      break
    fi
    [ $((now - started)) -lt 30000 ] || fail "$action: the game did not stay mapped, full screen and focused ($state)"
    sleep 0.01
  done
  kill -0 "$program_pid" 2>/dev/null || fail "$action ended the game"
  echo "$action: the game is mapped, full screen and focused ${back} ms after, and stays"
done

# The signals of a logout still end the program through its shutdown: each saves a board size chosen just before.
end_game TERM
for signal_and_size in "INT rbThree 12" "HUP rbFour 16" "TERM rbSix 36"; do
  read -r signal radio value <<<"$signal_and_size"
  start_game
  click "$radio"
  sleep 0.3
  end_game "$signal"
  saved=$("$work/install/tgstore" get "$settings" "$value")
  [ "$saved" = "1" ] || fail "SIG$signal did not save the board size chosen ($value is '$saved')"
  echo "SIG$signal: exit code 0, settings saved"
done

# --- keyboard On ---------------------------------------------------------------
"$work/install/tgstore" set "$settings" Keyboard dword 0
start_game
grab=$("$x11" grab || true)
[ "$grab" = "grabbed" ] || fail "with the keyboard On the game still holds the keyboard ($grab)"
xdotool windowfocus "$other"
sleep 0.5
state=$("$x11" state "$game")
[ "$state" != "$locked" ] || fail "with the keyboard On the game took the focus back from another client"
echo "keyboard On: another client keeps the focus it took ($state)"
xdotool windowactivate --sync "$game"
for _ in $(seq 100); do [ "$("$x11" state "$game")" = "$locked" ] && break; sleep 0.05; done
click rbThree
sleep 0.3
xdotool key alt+F4
set +e
for _ in $(seq 300); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$program_pid" 2>/dev/null && fail "with the keyboard On alt+F4 did not end the program"
wait "$program_pid"
code=$?
set -e
[ "$code" -eq 0 ] || fail "alt+F4 ended the program with exit code $code"
[ "$("$work/install/tgstore" get "$settings" 12)" = "1" ] || fail "alt+F4 did not end the program through its shutdown: the board size was not saved"
echo "keyboard On: alt+F4 ended the program with exit code 0 and its settings saved"

# --- kill -9 of a locked game ---------------------------------------------------------
"$work/install/tgstore" set "$settings" Keyboard dword 1
start_game
expect_grab already-grabbed "the locked game does not hold the keyboard"
kill -KILL "$program_pid"
wait "$program_pid" 2>/dev/null || true
grab=$("$x11" grab || true)
[ "$grab" = "grabbed" ] || fail "after kill -9 another client still cannot grab the keyboard ($grab)"
echo "kill -9: another client grabbed the keyboard at once"
echo "PASS: the locked game kept the keyboard, the focus and the screen; signals, alt+F4 with the keyboard On and kill -9 gave them back"
