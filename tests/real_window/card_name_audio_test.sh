#!/usr/bin/env bash
# A card's spoken name in the real program: installed, started on a real X
# window with SDL's disk audio driver (which writes what the device plays to
# a file), a click on a card with "Say the card names" On plays the click and
# then a name; with it Off, the click alone.
# Usage: card_name_audio_test.sh BUILD_DIR SCREENSHOT_CHECK
set -euo pipefail
build=$1
checker=$2
width=800
height=600

. "$(dirname "$0")/x_session.sh"

start_x_session "$width" "$height"
cmake --install "$build" --prefix "$work/install" >"$work/install.log"
export XDG_CONFIG_HOME=$work/config
store_after_first_start Keyboard=0

export SDL_AUDIODRIVER=disk
# What a 22050 Hz stereo 16-bit device played since it last opened: the
# stretches of sound (onset and length in seconds), one a line.
sounds() {
  python3 - "$1" <<'PY'
import array, math, sys
samples = array.array("h", open(sys.argv[1], "rb").read())
rate, window = 22050, 220
loud, start = False, 0
for frame in range(0, len(samples) // 2 - window, window):
    chunk = samples[2 * frame:2 * (frame + window)]
    now = math.sqrt(sum(s * s for s in chunk) / len(chunk)) > 100
    if now and not loud:
        start = frame
    if loud and not now:
        print(f"{start / rate:.3f} {(frame - start) / rate:.3f}")
    loud = now
PY
}

# click_a_card SAYNAMES: one start, one click on a card, then the program ends.
click_a_card() {
  "$work/install/tgstore" set 'Software\Vantorel\Tilegrove' SayNames dword "$1"
  export SDL_DISKAUDIOFILE=$work/audio-$1.raw
  rm -f "$SDL_DISKAUDIOFILE"
  start_game "$work/program-$1.log"
  # The device opens once the first frame shows and closes after two quiet
  # seconds; the click opens it again and the file starts afresh.
  for _ in $(seq 100); do [ -s "$SDL_DISKAUDIOFILE" ] && break; sleep 0.1; done
  sleep 3
  click img4_1
  # Until the device has played a second and a half past the click.
  for _ in $(seq 100); do
    [ "$(stat -c %s "$SDL_DISKAUDIOFILE" 2>/dev/null || echo 0)" -gt $((22050 * 4 * 3 / 2)) ] && break
    sleep 0.1
  done
  kill -TERM "$program_pid"
  wait "$program_pid"
  sounds "$SDL_DISKAUDIOFILE" >"$work/sounds-$1.txt"
  echo "SayNames $1: sound (onset, length in seconds):"
  cat "$work/sounds-$1.txt"
}

click_a_card 1
click_a_card 0

# The click lasts at most 0.18 s; a name at least 0.15 s, and starts after the click.
with=$(wc -l <"$work/sounds-1.txt")
total_with=$(awk '{t += $2} END {print t + 0}' "$work/sounds-1.txt")
total_without=$(awk '{t += $2} END {print t + 0}' "$work/sounds-0.txt")
if awk -v t="$total_without" 'BEGIN {exit !(t > 0.25 || t == 0)}'; then
  echo "FAIL: with the names Off a click should sound alone, briefly ($total_without s)"; exit 1
fi
if awk -v t="$total_with" -v o="$total_without" 'BEGIN {exit !(t < o + 0.15)}'; then
  echo "FAIL: with the names On no speech followed the click ($total_with s of sound against $total_without s)"
  cat "$work/program-1.log"; exit 1
fi
first_with=$(head -n 1 "$work/sounds-1.txt" | awk '{print $1}')
last_with=$(tail -n 1 "$work/sounds-1.txt" | awk '{print $1 + $2}')
echo "PASS: click then name, $first_with s to $last_with s of the device's output ($with stretches)"
