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
  # The device opens at the run's first cue, the click's, and its file starts then.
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

# The click is one stretch of at most 0.18 s. With the names On a second
# stretch, the name, follows it: the sound spans at least a quarter second.
span() { awk 'NR == 1 {first = $1} {last = $1 + $2} END {print (NR ? last - first : 0)}' "$1"; }
stretches_with=$(wc -l <"$work/sounds-1.txt")
stretches_without=$(wc -l <"$work/sounds-0.txt")
span_with=$(span "$work/sounds-1.txt")
span_without=$(span "$work/sounds-0.txt")
if [ "$stretches_without" -ne 1 ] || awk -v s="$span_without" 'BEGIN {exit !(s > 0.2)}'; then
  echo "FAIL: with the names Off a click should sound alone, briefly ($stretches_without stretches over $span_without s)"; exit 1
fi
if [ "$stretches_with" -lt 2 ] || awk -v s="$span_with" 'BEGIN {exit !(s < 0.25)}'; then
  echo "FAIL: with the names On no speech followed the click ($stretches_with stretches over $span_with s)"
  cat "$work/program-1.log"; exit 1
fi
echo "PASS: the click, then its name: $stretches_with stretches over $span_with s (the click alone: $span_without s)"
