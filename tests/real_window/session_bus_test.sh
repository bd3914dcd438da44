#!/usr/bin/env bash
# In a session without a D-Bus session bus (no DBUS_SESSION_BUS_ADDRESS and no
# bus in XDG_RUNTIME_DIR), the installed program in Xvfb with openbox starts,
# opens the Options window (which refuses the screen saver) and closes it, and
# is ended by SIGTERM; started again, it ends by its Help, whose page opens in
# a stand-in for a desktop browser that asks the desktop's portal over the
# session bus. No dbus-daemon, dbus-launch or xdg-desktop-portal of the game's
# session (its display) is left running, during the game or after.
# Usage: session_bus_test.sh BUILD_DIR SCREENSHOT_CHECK
set -euo pipefail
build=$1
checker=$2
width=1024
height=768

unset DBUS_SESSION_BUS_ADDRESS

. "$(dirname "$0")/x_session.sh"

# The bus processes of this user whose environment names this session's
# display: what the game (or anything it started) launched here.
strays() {
  local pid name
  for pid in $(pgrep -u "$(id -u)" -f 'dbus-daemon|dbus-launch|xdg-desktop-portal' || true); do
    name=$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null) || continue
    if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "DISPLAY=$DISPLAY"; then
      echo "$pid $name"
    fi
  done
}

# Fails with what was left, ended first so that a failure leaves nothing either.
expect_no_strays() {
  local found
  found=$(strays)
  if [ -n "$found" ]; then
    echo "$found" | while read -r pid _; do kill "$pid" 2>/dev/null || true; done
    fail "$1: $(echo "$found" | tr '\n' ';')"
  fi
}

start_x_session "$width" "$height"

cmake --install "$build" --prefix "$work/install" >"$work/install.log"
export XDG_CONFIG_HOME=$work/config
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
expect_no_strays "bus processes on the display before the game started"
# The parental lock, On from the first start, would stand in front of Options.
store_after_first_start Lock=0 WarningHelp=0
expect_no_strays "the first start left bus processes running"

export TILEGROVE_SCREENSHOT=$work/shot.bmp
start_game "$work/program.log"
for _ in $(seq 100); do [ -e "$TILEGROVE_SCREENSHOT" ] && break; sleep 0.1; done
expect_check "the game does not show" 5 "$checker" "$TILEGROVE_SCREENSHOT" "$width" "$height"
click imgOptions
expect_check "the Options window does not show" 5 "$checker" --window TForm2 "$TILEGROVE_SCREENSHOT" "$width" "$height"
click TForm2.imgBack
# Options stays lit until the pointer crosses what puts it out: the board's background.
read -r x y < <("$checker" --where pnlTwo "$width" "$height")
xdotool mousemove "$x" "$y"
expect_check "Back to the Fun does not show the game again" 5 "$checker" "$TILEGROVE_SCREENSHOT" "$width" "$height"
expect_no_strays "the running game launched bus processes"
end_game_with_sigterm
expect_no_strays "the ended game left bus processes running"

# The help page's opener runs what the game hands it, with the game's environment.
mkdir "$work/bin"
cat >"$work/bin/x-www-browser" <<'BROWSER'
#!/bin/sh
# A desktop browser's first steps: it asks the desktop's portal over the session bus.
dbus-send --session --print-reply --dest=org.freedesktop.portal.Desktop /org/freedesktop/portal/desktop \
  org.freedesktop.DBus.Properties.Get string:org.freedesktop.portal.Settings string:version >/dev/null 2>&1
echo "$1" >"$BROWSER_DONE"
BROWSER
chmod +x "$work/bin/x-www-browser"
export BROWSER_DONE=$work/browser.done
rm -f "$TILEGROVE_SCREENSHOT"
PATH=$work/bin:$PATH start_game "$work/program.log"
for _ in $(seq 100); do [ -e "$TILEGROVE_SCREENSHOT" ] && break; sleep 0.1; done
expect_check "the game does not show again" 5 "$checker" "$TILEGROVE_SCREENSHOT" "$width" "$height"
click imgHelp
for _ in $(seq 300); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$program_pid" 2>/dev/null && fail "Help did not end the game within 30 seconds"
set +e
wait "$program_pid"
code=$?
set -e
[ "$code" -eq 0 ] || fail "the game ended by its Help with exit code $code"
for _ in $(seq 300); do
  [ -s "$BROWSER_DONE" ] && break
  sleep 0.1
done
[ -s "$BROWSER_DONE" ] || fail "the help page did not reach the browser within 30 seconds"
echo "the browser was handed $(cat "$BROWSER_DONE")"
expect_no_strays "the game ended by its Help left bus processes running"
echo "PASS: no session bus and no portal launched by the game or its help page's opener, running or ended"
