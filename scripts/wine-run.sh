#!/usr/bin/env bash
# Runs a Windows program under Wine, quietly, in a Wine prefix of its own:
#   wine-run.sh [--default-wineprefix DIR] [--path DIR]... [--init | [--] PROGRAM.exe [ARGS...]]
# The Wine prefix is $TG_WINEPREFIX, else the --default-wineprefix folder, else
# ~/.cache/tilegrove/wineprefix; it is made on first use. Each --path folder
# (where the program's DLLs are) goes on WINEPATH. Exits with the program's code.
# With --init it only makes the prefix (before a build discovers its tests, say).
# The cross-build's CMAKE_CROSSCOMPILING_EMULATOR, so ctest and
# gtest_discover_tests run the Windows tests through it.
set -euo pipefail

default_prefix="${XDG_CACHE_HOME:-$HOME/.cache}/tilegrove/wineprefix"
dll_dirs=()
init_only=false
while [ $# -gt 0 ]; do
  case "$1" in
    --default-wineprefix) default_prefix=$2; shift 2 ;;
    --path) dll_dirs+=("$2"); shift 2 ;;
    --init) init_only=true; shift ;;
    --) shift; break ;;
    *) break ;;
  esac
done
if [ $# -eq 0 ] && ! $init_only; then
  echo "usage: $0 [--default-wineprefix DIR] [--path DIR]... [--init | [--] PROGRAM.exe [ARGS...]]" >&2
  exit 2
fi

if command -v wine64 >/dev/null; then
  wine=wine64
elif command -v wine >/dev/null; then
  wine=wine
else
  echo "wine-run.sh: Wine is not installed (apt-get install wine64 wine)" >&2
  exit 127
fi

export WINEPREFIX="${TG_WINEPREFIX:-$default_prefix}"
# No Mono or Gecko installer dialogs, and none of Wine's own chatter.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEARCH=win64
if [ ${#dll_dirs[@]} -gt 0 ]; then
  # WINEPATH takes Windows paths separated by ';'; Z: is the root of the Unix tree.
  path=""
  for dir in "${dll_dirs[@]}"; do
    path+="${path:+;}Z:${dir//\//\\}"
  done
  export WINEPATH="${path}${WINEPATH:+;$WINEPATH}"
fi

# The prefix is made on first use (about 20 s). Tests run in parallel: one of
# them makes it, the others wait. The mark is written last, so a prefix whose
# making was cut short is made again.
ready="$WINEPREFIX/.tilegrove-ready"
if [ ! -f "$ready" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$ready" ]; then
      "$wine" wineboot --init >/dev/null 2>&1 || true
      wineserver -w
      if [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "wine-run.sh: could not make the Wine prefix $WINEPREFIX" >&2
        exit 1
      fi
      touch "$ready"
    fi
  ) 9>"$WINEPREFIX.lock"
fi

if $init_only; then
  exit 0
fi

# Wine's own processes (the server, services, the desktop) outlive the
# program, and any of them started by it would hold its output open: a caller
# that reads the output (ctest, test discovery) would wait for them to end.
# So they are started here, reading and writing nothing, and the server stays
# a minute after its last program (a new one costs about 3 s per call).
# The server works in a folder named after the prefix's device and inode.
server_folder=$(printf 'server-%x-%x' $(stat -L -c '%d %i' "$WINEPREFIX"))
server_running() {
  local pid
  for pid in $(pgrep -u "$(id -u)" wineserver); do
    [[ $(readlink "/proc/$pid/cwd") == */"$server_folder" ]] && return 0
  done
  return 1
}
if ! server_running; then
  wineserver -p60 </dev/null >/dev/null 2>&1 || true
  "$wine" wineboot </dev/null >/dev/null 2>&1 || true
fi
exec "$wine" "$@"
