# Sourced by the real-window tests and benches: a temporary work folder, an X
# server with openbox (full screen needs a window manager), and everything
# started from here killed and removed on exit.
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# fail WHAT: the test fails, with the program's log. A test may define its own
# after sourcing this (to keep a screenshot, say); the helpers below call it.
fail() {
  echo "FAIL: $*"
  cat "$work/program.log" 2>/dev/null || true
  exit 1
}

# start_x_session WIDTH HEIGHT: Xvfb on a display number nobody uses (Xvfb
# picks it and says which, so two sessions started at once never take the
# same), then openbox. A session whose server or window manager ends before it
# is ready is started again, its logs shown, up to three times: this machine is
# shared, and one lost X server must not read as a fault of the game.
start_x_session() {
  screen_size="${1}x${2}"
  local attempt
  for attempt in 1 2 3; do
    if try_x_session "$1" "$2"; then return 0; fi
    echo "note: X session $attempt of 3 was not ready: $x_session_fault"
    echo "--- Xvfb's log:"; cat "$work/xvfb.log"
    echo "--- openbox's log:"; cat "$work/openbox.log" 2>/dev/null || true
    kill "$xvfb_pid" "$openbox_pid" 2>/dev/null || true
  done
  echo "FAIL: no X session with openbox in three tries ($x_session_fault)"
  exit 1
}

# try_x_session WIDTH HEIGHT: one attempt; on failure x_session_fault says why.
# Every wait is bounded and ends early when the process it waits for is gone.
try_x_session() {
  openbox_pid=
  : >"$work/openbox.log"
  Xvfb -displayfd 3 -screen 0 "${1}x${2}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  pids+=("$xvfb_pid")
  for _ in $(seq 300); do
    grep -q . "$work/display" 2>/dev/null && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if ! grep -q . "$work/display" 2>/dev/null; then
    x_session_fault="Xvfb chose no display within 30 seconds"; return 1
  fi
  display=":$(head -n 1 "$work/display")"
  export DISPLAY=$display
  for _ in $(seq 300); do
    xdpyinfo >/dev/null 2>&1 && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if ! xdpyinfo >/dev/null 2>&1; then
    x_session_fault="Xvfb on $DISPLAY did not answer within 30 seconds"; return 1
  fi
  openbox >"$work/openbox.log" 2>&1 &
  openbox_pid=$!
  pids+=("$openbox_pid")
  # openbox manages the screen once it has listed what it supports on the root
  # (slowly on a busy machine); a game mapped before then gets no full screen.
  for _ in $(seq 600); do
    xprop -root _NET_SUPPORTED 2>/dev/null | grep -q '_NET_ACTIVE_WINDOW' && return 0
    if ! kill -0 "$openbox_pid" 2>/dev/null; then
      x_session_fault="openbox ended on $DISPLAY before it took the screen"; return 1
    fi
    sleep 0.1
  done
  x_session_fault="openbox did not take the screen on $DISPLAY within a minute"
  return 1
}

# store_after_first_start NAME=VALUE...: a first start of the installed program
# ($work/install, XDG_CONFIG_HOME set) writes the user's settings and is ended;
# the values given are then stored over them (numbers), e.g. Lock=0 for a test
# that opens Options without the parental lock in front.
store_after_first_start() {
  "$work/install/tilegrove" >"$work/first-start.log" 2>&1 &
  local first=$!
  timeout 15 xdotool search --sync --name '^Tilegrove$' >/dev/null
  kill -TERM "$first"
  wait "$first"
  local pair
  for pair in "$@"; do
    "$work/install/tgstore" set 'Software\Vantorel\Tilegrove' "${pair%%=*}" dword "${pair#*=}"
  done
}

# start_game LOG: starts the installed program ($work/install) with its output
# in LOG and sets program_pid; waits for its window (window) and, as the window
# manager makes it full screen a moment after it maps, for the screen's size
# (geometry holds the last size read, for the caller to judge).
start_game() {
  "$work/install/tilegrove" >"$1" 2>&1 &
  program_pid=$!
  window=$(timeout 15 xdotool search --sync --name '^Tilegrove$' | head -n 1)
  # Bounded, not timed: a loaded machine may take a while to make it full screen.
  for _ in $(seq 600); do
    geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}')
    [ "$geometry" = "$screen_size" ] && break
    sleep 0.1
  done
}

# click CONTROL: a left click on a control of the game (e.g. imgOptions,
# TForm2.rbSoundOff), placed on this screen by the screenshot checker ($checker).
click() {
  local x y
  read -r x y < <("$checker" --where "$1" "${screen_size%x*}" "${screen_size#*x}")
  xdotool mousemove "$x" "$y" click 1
}

# expect_check WHAT SECONDS COMMAND...: runs a checker on the screenshot until
# it passes, for up to SECONDS seconds (the frame it judges may not be drawn
# yet); its last output is shown, and on failure WHAT and the program's log.
expect_check() {
  local what=$1 seconds=$2 status=1
  shift 2
  for _ in $(seq $((seconds * 10))); do
    set +e
    "$@" >"$work/check.log" 2>&1
    status=$?
    set -e
    [ "$status" -eq 0 ] && break
    sleep 0.1
  done
  cat "$work/check.log"
  [ "$status" -eq 0 ] || fail "$what"
}

# cards: what the screenshot shows of the first board's cards, e.g.
# "img4_1=face img4_2=back img4_3=gone img4_4=back" (empty while unreadable).
cards() { "$checker" --cards "$TILEGROVE_SCREENSHOT" "${screen_size%x*}" "${screen_size#*x}" 2>/dev/null || true; }
# wait_for_cards PATTERN: until the cards match the extended regex, at most 5 s.
wait_for_cards() {
  local pattern=$1 state=
  for _ in $(seq 100); do
    state=$(cards)
    if [[ "$state" =~ $pattern ]]; then echo "cards: $state"; return 0; fi
    sleep 0.05
  done
  fail "the cards show '$state', not /$pattern/"
}

# end_game_with_sigterm: SIGTERM to the game started by start_game, which must
# end through its shutdown with exit code 0.
end_game_with_sigterm() {
  local code
  kill -TERM "$program_pid"
  set +e
  wait "$program_pid"
  code=$?
  set -e
  [ "$code" -eq 0 ] || fail "SIGTERM ended the program with exit code $code"
}
