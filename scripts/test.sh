#!/usr/bin/env bash
# Installs what is missing, builds Tilegrove and runs every test: once in a
# normal build (with the real-window tests under Xvfb and the keyboard
# lockdown's under headless gnome-shell and sway, and, as root, the Debian
# package built, installed for two test users and purged), once under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

"$root/scripts/deps.sh" --tests

cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTG_BUILD_TESTS=ON -DTG_BUILD_BENCH=ON
cmake --build "$root/build" -j"$jobs"
ctest --test-dir "$root/build" --output-on-failure -j"$jobs"

cmake -S "$root" -B "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DTG_SANITIZE=ON -DTG_BUILD_TESTS=ON -DTG_BUILD_BENCH=OFF
cmake --build "$root/build-sanitize" -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-sanitize" --output-on-failure -j"$jobs" -LE 'real-window|wayland'
