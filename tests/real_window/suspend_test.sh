#!/usr/bin/env bash
# A suspend refused while the Options window shows: against a mock logind
# (python3-dbusmock's logind template) on a private system bus, the game holds
# exactly one inhibitor, for "sleep" in mode "block", while the Options window
# is open, and none before or after. Where no logind answers (a system bus
# nobody listens on), the window opens as usual and nothing is reported.
# Usage: suspend_test.sh BUILD_DIR SCREENSHOT_CHECK
set -euo pipefail
build=$1
checker=$2
width=1024
height=768
python=/usr/bin/python3

source "$(dirname "$0")/x_session.sh"
start_x_session "$width" "$height"
cmake --install "$build" --prefix "$work/install" >"$work/install.log"
export XDG_CONFIG_HOME=$work/config
# The parental lock, On from the first start, would stand in front of Options.
store_after_first_start Lock=0

# The inhibitors logind holds, one "what who mode" line each.
inhibitors() {
  dbus-send --system --print-reply --dest=org.freedesktop.login1 /org/freedesktop/login1 \
    org.freedesktop.login1.Manager.ListInhibitors |
    awk '/struct \{/ {n = 0; line = ""} /string "/ {n++; gsub(/^ *string "|"$/, ""); if (n == 1 || n == 2 || n == 4) line = line (line ? " " : "") $0} /^ *\}/ && line {print line; line = ""}'
}
# Waits up to 2 s for the inhibitors to be as expected.
expect_inhibitors() {
  local want=$1 what=$2 got=""
  for _ in $(seq 40); do
    got=$(inhibitors)
    [ "$got" = "$want" ] && return 0
    sleep 0.05
  done
  fail "$what: the inhibitors are '$got', not '$want'"
}
run_game() {
  "$work/install/tilegrove" >"$work/program.log" 2>&1 &
  program_pid=$!
  timeout 15 xdotool search --sync --name '^Tilegrove$' >/dev/null
  sleep 0.5
}

# A private bus stands in for the system bus; the mock logind listens on it.
dbus-daemon --session --nofork --print-address=3 3>"$work/bus-address" >"$work/dbus.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/bus-address" ] && break; sleep 0.05; done
DBUS_SYSTEM_BUS_ADDRESS=$(head -1 "$work/bus-address")
export DBUS_SYSTEM_BUS_ADDRESS
"$python" -m dbusmock --system --template logind >"$work/logind.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do inhibitors >/dev/null 2>&1 && break; sleep 0.1; done
inhibitors >/dev/null || { cat "$work/logind.log"; fail "the mock logind did not come up"; }

run_game
expect_inhibitors "" "the game alone"
click imgOptions
expect_inhibitors "sleep Tilegrove block" "the Options window shown"
sleep 1
expect_inhibitors "sleep Tilegrove block" "the Options window still shown"
click TForm2.imgBack
expect_inhibitors "" "the Options window closed"
click imgOptions
expect_inhibitors "sleep Tilegrove block" "the Options window shown again"
# Ended while the window shows: the block goes with the program.
end_game_with_sigterm
expect_inhibitors "" "the program ended"
echo "with logind: a sleep inhibitor in block mode exactly while the Options window shows"

# A bus on which no logind answers.
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$work/nobody-listens
run_game
click imgOptions
sleep 0.5
click TForm2.imgBack
sleep 0.5
end_game_with_sigterm
[ ! -s "$work/program.log" ] || fail "the missing logind was reported: $(cat "$work/program.log")"
echo "without logind: nothing held, nothing reported"
echo "PASS: a suspend is refused exactly while the Options window shows"
