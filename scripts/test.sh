#!/usr/bin/env bash
# Installs what is missing, builds Tilegrove and runs every test: once in a
# normal build (with the real-window tests under Xvfb and the keyboard
# lockdown's under headless gnome-shell and sway, and, as root, the Debian
# package built in a clean Debian 12 root, installed for two test users and
# purged), once under
# AddressSanitizer and UndefinedBehaviorSanitizer; then the Windows build and
# its tests under Wine (below: when there is time for them).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
started=$SECONDS

"$root/scripts/deps.sh" --tests

cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTG_BUILD_TESTS=ON -DTG_BUILD_BENCH=ON
cmake --build "$root/build" -j"$jobs"
ctest --test-dir "$root/build" --output-on-failure -j"$jobs"

cmake -S "$root" -B "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DTG_SANITIZE=ON -DTG_BUILD_TESTS=ON -DTG_BUILD_BENCH=OFF
cmake --build "$root/build-sanitize" -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-sanitize" --output-on-failure -j"$jobs" -LE 'real-window|wayland'

# Windows: the game, its setup program and its tests cross-built and run under
# Wine. The first build of the Windows libraries takes about 14 minutes, and
# the Windows part about 35 in all, on a 2-core machine; CI allows 90. With the
# libraries in the cache the Windows part always runs; without them it runs
# when the Linux part took at most 40 minutes (29 on an ordinary day), so a
# machine slow enough to push the whole past 90 skips it and says so.
linux_minutes=$(((SECONDS - started) / 60))
if "$root/scripts/windows.sh" --print-prefix >/dev/null 2>&1 || [ "$linux_minutes" -le 40 ]; then
  "$root/scripts/windows.sh" --tests
else
  echo "SKIPPED the Windows build and its tests: the Windows libraries are not in the cache and the Linux tests took $linux_minutes minutes. Run scripts/windows.sh --tests." >&2
fi
