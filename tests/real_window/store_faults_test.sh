#!/usr/bin/env bash
# The settings store's faults on the real screen, at 1024 x 768 (scale 1.28):
# - a start that fails (no card backings) shows its message box scaled and
#   centred on a black screen, not at 800 x 600 in the top left corner;
# - SIGTERM while another program holds the store ends the game once the
#   store has stayed busy (5 s), without waiting for an OK nobody can click,
#   with the reason on standard error; the next start says in its box that
#   the last session's choices could not be saved, and why.
# Usage: store_faults_test.sh BUILD_DIR
set -euo pipefail
build=$1
width=1024
height=768

. "$(dirname "$0")/x_session.sh"

start_x_session "$width" "$height"
cmake --install "$build" --prefix "$work/install" >"$work/install.log"
export XDG_CONFIG_HOME=$work/config

# The box on an otherwise black screen: the bounding box of what is not black
# is centred, and the box's title bar is 29 canvas pixels high, scaled.
check_box_centred() {
  python3 - "$1" "$width" "$height" <<'PY'
import struct, sys
shot, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
data = open(shot, 'rb').read()
offset = struct.unpack_from('<I', data, 10)[0]
w, h = struct.unpack_from('<ii', data, 18)
bpp = struct.unpack_from('<H', data, 28)[0]
assert (w, abs(h)) == (width, height) and bpp == 32, (w, h, bpp)
def pixel(x, y):
    row = abs(h) - 1 - y if h > 0 else y
    b, g, r = data[offset + (row * w + x) * 4: offset + (row * w + x) * 4 + 3]
    return r, g, b
xs, ys = [], []
for y in range(0, abs(h), 2):
    for x in range(0, w, 2):
        if sum(pixel(x, y)) > 30:
            xs.append(x); ys.append(y)
if not xs:
    sys.exit("FAIL: nothing but black on the screen")
cx, cy = (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2
title = sum(1 for y in range(abs(h)) if all(abs(a - b) <= 3 for a, b in zip(pixel(int(cx), y), (0, 173, 183))))
print(f"box from {min(xs)},{min(ys)} to {max(xs)},{max(ys)}: centre {cx},{cy}; title bar {title} pixels high")
scale = min(width / 800, height / 600)
if abs(cx - width / 2) > 3 or abs(cy - height / 2) > 3:
    sys.exit(f"FAIL: the box is not centred on the {width} x {height} screen")
if abs(title - 29 * scale) > 2:
    sys.exit(f"FAIL: the box is not scaled by {scale}")
PY
}

# 1. A failed start.
# Damaged, not deleted: a missing file stops the start before the window,
# as an incomplete installation.
cp "$work/install/Bin/BG.zip" "$work/BG.zip"
printf 'not a card pack\n' >"$work/install/Bin/BG.zip"
TILEGROVE_SCREENSHOT=$work/failed.bmp "$work/install/tilegrove" >"$work/failed.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")
for _ in $(seq 150); do [ -e "$work/failed.bmp" ] && grep -q 'BG.zip' "$work/failed.log" && break; sleep 0.1; done
sleep 0.5
if [ -n "${TILEGROVE_KEEP_SCREENSHOT:-}" ]; then cp "$work/failed.bmp" "$TILEGROVE_KEEP_SCREENSHOT"; fi
check_box_centred "$work/failed.bmp"
kill -TERM "$program_pid"
set +e
wait "$program_pid"
code=$?
set -e
[ "$code" -eq 1 ] || { echo "FAIL: a failed start ended with $code"; cat "$work/failed.log"; exit 1; }
mv "$work/BG.zip" "$work/install/Bin/BG.zip"

# 2. The session's end while another program holds the store.
store_after_first_start
start_game "$work/held.log"
python3 -c '
import sqlite3, sys, time
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute("BEGIN IMMEDIATE")
open(sys.argv[2], "w").close()
time.sleep(120)' "$work/config/tilegrove/settings.db" "$work/holding" &
holder=$!
pids+=("$holder")
for _ in $(seq 100); do [ -e "$work/holding" ] && break; sleep 0.1; done
started=$(date +%s%N)
kill -TERM "$program_pid"
for _ in $(seq 150); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
ended=$(date +%s%N)
if kill -0 "$program_pid" 2>/dev/null; then
  echo "FAIL: the game still ran 15 s after SIGTERM"; cat "$work/held.log"; exit 1
fi
set +e
wait "$program_pid"
code=$?
set -e
kill "$holder"
[ "$code" -eq 0 ] || { echo "FAIL: the session's end ended with $code"; cat "$work/held.log"; exit 1; }
grep -q 'not saved.*in use by another program' "$work/held.log" || {
  echo "FAIL: no reason on standard error"; cat "$work/held.log"; exit 1; }
start_game "$work/next.log"
for _ in $(seq 100); do grep -q 'last session could not be saved' "$work/next.log" && break; sleep 0.1; done
grep -q 'last session could not be saved' "$work/next.log" || { echo "FAIL: the next start said nothing"; cat "$work/next.log"; exit 1; }
grep -q 'in use by another program' "$work/next.log" || { echo "FAIL: the next start did not say why"; cat "$work/next.log"; exit 1; }
kill -TERM "$program_pid"
wait "$program_pid" || true
echo "PASS: a failed start's box scaled and centred; the session's end with the store held ended in $(( (ended - started) / 1000000 )) ms and the next start said why"
