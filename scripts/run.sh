#!/usr/bin/env bash
# Installs what is missing, builds Tilegrove, installs it into ./install and
# starts it. Needs a graphical session (DISPLAY or WAYLAND_DISPLAY); the first
# start writes the user's settings.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTG_BUILD_TESTS=OFF -DTG_BUILD_BENCH=OFF
cmake --build "$root/build" -j"$(nproc)"
# Stripped: its debug information would make the program six times as large.
cmake --install "$root/build" --prefix "$root/install" --strip
exec "$root/install/tilegrove"
