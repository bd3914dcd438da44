# Sourced by the Wine test and the Windows bench: a work folder, an X server
# and a Wine prefix of this run alone, all ended and removed on exit. A caller
# may define after_stop, run once Wine and the X server have ended and before
# the folder goes. wait_step is the pause between two looks (0.1 s unless set).
work=$(mktemp -d)
xvfb_pid=
export WINEPREFIX=$work/prefix
cleanup() {
  # Only what this run started: its own Wine server (and its programs) and X server.
  if [ -d "$WINEPREFIX" ]; then wineserver -k 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  if declare -F after_stop >/dev/null; then after_stop; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; exit 1; }
# wait_for WHAT COMMAND...: until COMMAND succeeds, at most a minute.
wait_for() {
  local what=$1 deadline=$((SECONDS + 60))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "$what did not happen within a minute"
    sleep "${wait_step:-0.1}"
  done
}

# start_wine_session WIDTH HEIGHT [XVFB_ARGUMENT...]: Xvfb on a display it
# picks itself (two servers started at once never take the same), then the
# Wine prefix, made once, and one Wine server for the whole run (each Wine
# call then costs a fraction of a second). Sets DISPLAY and wine.
start_wine_session() {
  local width=$1 height=$2 started
  shift 2
  Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp "$@" 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  wait_for "Xvfb to choose its display" grep -q . "$work/display"
  export DISPLAY=":$(head -n 1 "$work/display")"
  wait_for "Xvfb on $DISPLAY" eval 'xdotool getdisplaygeometry >/dev/null 2>&1'
  export LANG=C.UTF-8 WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all WINEARCH=win64
  wine=wine
  command -v wine64 >/dev/null && wine=wine64
  started=$(date +%s%N)
  "$wine" wineboot --init >"$work/wineboot.log" 2>&1 || true
  wineserver -w
  [ -f "$WINEPREFIX/system.reg" ] || fail "wineboot made no prefix: $(cat "$work/wineboot.log")"
  echo "Wine prefix made in $((($(date +%s%N) - started) / 1000000)) ms, $(du -sm "$WINEPREFIX" | cut -f1) MB"
  wineserver -p
}
