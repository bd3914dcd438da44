#!/usr/bin/env bash
# Installs what is missing, builds Tilegrove, installs it into ./install with
# the installer's settings, and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTG_BUILD_TESTS=OFF -DTG_BUILD_BENCH=OFF
cmake --build "$root/build" -j"$(nproc)"
cmake --install "$root/build" --prefix "$root/install"
# The installer's step: the settings a first start needs, where they are missing.
"$root/install/setup-settings.sh"
exec "$root/install/tilegrove"
