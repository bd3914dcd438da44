# Sourced by the Wayland lockdown tests: a temporary work folder, the game
# installed there, a compositor run headless with its own runtime folder and
# buses, and everything started from here killed and removed on exit.

# Each test runs in a mount namespace of its own with an empty /tmp: the
# compositor's Xwayland finds /tmp/.X11-unix and its display numbers as on a
# fresh machine, whatever other X servers on this machine left there (a
# socket folder that is not world-writable stops mutter's Xwayland). The
# folders under /tmp that the test and its build lie in (a clone there) are
# bound back from the machine's /tmp, kept at /mnt inside the namespace.
if [ -z "${TG_PRIVATE_TMP:-}" ]; then
  exec unshare --mount --propagation private env TG_PRIVATE_TMP=1 "$BASH" -c '
    set -e
    mount --bind /tmp /mnt
    mount -t tmpfs -o mode=1777 tg-test-tmp /tmp
    install -d -m 1777 /tmp/.X11-unix
    for path in "$0" "$@"; do
      case $path in /tmp/?*) ;; *) continue ;; esac
      top=${path#/tmp/}
      top=${top%%/*}
      if [ -d "/mnt/$top" ] && [ ! -e "/tmp/$top" ]; then mkdir "/tmp/$top" && mount --bind "/mnt/$top" "/tmp/$top"; fi
    done
    exec "$BASH" "$0" "$@"' "$0" "$@"
fi
work=$(mktemp -d)
chmod 755 "$work"
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  # TILEGROVE_KEEP_SCREENSHOTS=folder keeps the game's last frame there.
  if [ -n "${TILEGROVE_KEEP_SCREENSHOTS:-}" ] && [ -e "$work/shot.bmp" ]; then cp "$work/shot.bmp" "$TILEGROVE_KEEP_SCREENSHOTS/"; fi
  for log in "$work"/*.log; do echo "--- $log"; tail -20 "$log"; done
  exit 1
}

# install_game BUILD_DIR: the installation the tests start, and a settings folder.
install_game() {
  cmake --install "$1" --prefix "$work/install" >"$work/install.log"
  export XDG_CONFIG_HOME=$work/config
}

# store_settings NAME=VALUE...: a first start of the game has written the
# user's settings; these are stored over them.
store_settings() {
  local pair
  for pair in "$@"; do
    "$work/install/tgstore" set 'Software\Vantorel\Tilegrove' "${pair%%=*}" dword "${pair#*=}"
  done
}

# start_game: the installed game in the background (program_pid), with SIGINT
# as a desktop starts it. TILEGROVE_SCREENSHOT writes its frames to $work/shot.bmp.
start_game() {
  set -m
  TILEGROVE_SCREENSHOT=$work/shot.bmp "$work/install/tilegrove" >"$work/program.log" 2>&1 &
  program_pid=$!
  set +m
}

# stop_game: ends the game with SIGTERM and expects its shutdown's exit code 0.
stop_game() {
  kill -TERM "$program_pid" 2>/dev/null || true
  local code=0
  wait "$program_pid" || code=$?
  [ "$code" -eq 0 ] || fail "the game ended with exit code $code"
}

# What the test's compositor shows of the game, for failure messages.
state_now() { :; }

# wait_until SECONDS COMMAND...: runs the command until it succeeds, for up to
# that many seconds of the wall clock (a command that itself waits, such as a
# question to a busy compositor, counts with its own time).
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# wait_for DESCRIPTION COMMAND...: runs the command until it succeeds, for up to 60 seconds
# (a loaded machine starts the game slowly).
wait_for() {
  local what=$1
  shift
  wait_until 60 "$@" || fail "$what (now: $(state_now 2>&1))"
}

# warning_shows CHECKER WIDTH HEIGHT: the last frame shows text in the Options
# window's lockdown warning (black text on the window's colour).
warning_shows() {
  "$1" --colour TForm2.lblLockdownWarning 0 0 0 "$work/shot.bmp" "$2" "$3"
}
warning_absent() {
  ! "$1" --colour TForm2.lblLockdownWarning 0 0 0 "$work/shot.bmp" "$2" "$3"
}

# game_holds_keys WHAT: waits until the game says that its lockdown holds: its
# Options window (the test's click and expect_options) shows no warning; it
# reads the lockdown again every second while it shows. The compositor shows
# and focuses the window before the game has taken its grab or inhibitor, the
# more so on a busy machine, and keys typed before then rightly reach the
# desktop. A first visit to Options tells the parent of a focus lost meanwhile.
game_holds_keys() {
  click imgOptions
  expect_options
  click TForm2.imgBack
  click imgOptions
  expect_options
  wait_for "$1: the game does not say that its lockdown holds" warning_absent "$checker" "$width" "$height"
  click TForm2.imgBack
}

# The keys process: one line per combination, "ok" back after each.
start_keys() {
  coproc KEYS { "$@" 2>"$work/keys.log"; }
  pids+=("$KEYS_PID")
}
type_keys() {
  local reply
  echo "$1" >&"${KEYS[1]}"
  read -r -t 10 reply <&"${KEYS[0]}" || fail "the keys process did not answer for $1"
  [ "$reply" = ok ] || fail "the keys process answered '$reply' for $1"
}

# start_gnome_session WIDTH HEIGHT NAME [pipewire]: a session bus, a system bus
# with a mock logind, pipewire when asked (mutter's remote desktop places
# touches on a screen cast), and gnome-shell headless on a virtual monitor,
# with NAME as its Wayland display. Sets WAYLAND_DISPLAY, x_display and
# x_authority (gnome-shell's Xwayland). XDG_RUNTIME_DIR must exist.
start_gnome_session() {
  local width=$1 height=$2 name=$3 attempt children
  dbus-daemon --session --address="unix:path=$XDG_RUNTIME_DIR/bus" --fork --print-pid >"$work/session-bus.pid"
  pids+=("$(cat "$work/session-bus.pid")")
  dbus-daemon --config-file=/usr/share/dbus-1/session.conf --address="unix:path=$XDG_RUNTIME_DIR/sysbus" --fork --print-pid \
    >"$work/system-bus.pid"
  pids+=("$(cat "$work/system-bus.pid")")
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/bus
  export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/sysbus
  /usr/bin/python3 -m dbusmock --system --template logind >"$work/logind.log" 2>&1 &
  pids+=($!)
  wait_for "the mock logind did not start" dbus-send --system --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetNameOwner string:org.freedesktop.login1
  if [ "${4:-}" = pipewire ]; then
    pipewire >"$work/pipewire.log" 2>&1 &
    pids+=($!)
    wait_for "pipewire did not start" test -S "$XDG_RUNTIME_DIR/pipewire-0"
  fi
  # gnome-shell 43 can hang for good as it starts on a busy machine: it spawns
  # ibus-daemon with JavaScript run in the forked child, which deadlocks when
  # another of its threads held a lock at the fork, and the shell waits for
  # that child. One that has not answered within a minute is killed, with its
  # children, and started again.
  for attempt in 1 2 3; do
    rm -f "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.*
    gnome-shell --wayland --headless --virtual-monitor "${width}x${height}" --wayland-display "$name" >"$work/shell.log" 2>&1 &
    shell_pid=$!
    pids+=("$shell_pid")
    wait_until 60 shell_answers && break
    [ "$attempt" -lt 3 ] || fail "gnome-shell did not start"
    echo "gnome-shell did not answer within a minute; started again"
    children=$(ps -o pid= --ppid "$shell_pid" || true)
    kill -KILL "$shell_pid" $children 2>/dev/null || true
    wait "$shell_pid" 2>/dev/null || true
  done
  wait_for "gnome-shell's Xwayland did not start" compgen -G "$XDG_RUNTIME_DIR/.mutter-Xwaylandauth.*"
  export WAYLAND_DISPLAY=$name
  x_display=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$work/shell.log" | head -1)
  [ -n "$x_display" ] || fail "gnome-shell did not say which X display its Xwayland is"
  x_authority=$(compgen -G "$XDG_RUNTIME_DIR/.mutter-Xwaylandauth.*" | head -1)
}
shell_answers() {
  dbus-send --session --print-reply --reply-timeout=5000 --dest=org.gnome.Shell /org/gnome/Shell \
    org.freedesktop.DBus.Properties.Get string:org.gnome.Shell string:OverviewActive
}
