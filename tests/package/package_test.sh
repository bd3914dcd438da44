#!/usr/bin/env bash
# The Debian package as a family gets it: built from nothing by the README's
# command (scripts/package-deb.sh) in a minimal Debian 12 root of its own
# (debootstrap's minbase from the machine's own apt sources, nothing of the
# project installed), installed there and asked its version; then, on this
# machine, lintian without errors, installed, its desktop entry and AppStream
# metadata valid; two ordinary users, each with a home and an X display (Xvfb)
# of their own, start /usr/games/tilegrove and play at the same time, each
# with settings of their own; a deleted file of the package is named and the
# start ends with 1, an unreadable card pack is passed over with a message;
# purging leaves no file of the package behind.
#
# It changes the machine for its run and puts it back: the package and
# whatever its installation pulled in are purged, the two users and their
# homes removed, the clean root deleted. A run that was killed is cleaned up
# by the next one (the state folder below). It needs root, and skips (77)
# without it or when a tilegrove package is installed on the machine already.
#
# Usage: package_test.sh SCREENSHOT_CHECK [DEB]
#   DEB: a package built already, to test it without building it again (and
#   without the clean root).
set -euo pipefail
checker=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=scripts/apt.sh
source "$root/scripts/apt.sh"
state=/var/lib/tilegrove-package-test
settings_key='Software\Vantorel\Tilegrove'
data=/usr/share/games/tilegrove
width=1024
height=768

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: the package test installs a package and adds users: it needs root"
  exit 77
fi

fail() {
  echo "FAIL: $*"
  local log
  for log in "${work:-/nonexistent}"/game-*.log; do
    [ -e "$log" ] && { echo "--- $log"; cat "$log"; }
  done
  exit 1
}

# Puts the machine back as it was before a run: the package purged, the
# packages its installation pulled in purged, the users and their homes gone.
restore() {
  [ -d "$state" ] || return 0
  local pid user
  if [ -e "$state/pids" ]; then
    while read -r pid; do kill "$pid" 2>/dev/null || true; done <"$state/pids"
  fi
  wait 2>/dev/null || true
  if [ -e "$state/installed" ] && dpkg-query -W -f='${db:Status-Status}' tilegrove 2>/dev/null | grep -qv '^not-installed$'; then
    apt_get purge -y tilegrove >"$state/purge.log" 2>&1 || cat "$state/purge.log"
  fi
  if [ -e "$state/packages-before" ]; then
    local added
    added=$(comm -13 "$state/packages-before" <(installed_packages))
    if [ -n "$added" ]; then
      # shellcheck disable=SC2086
      apt_get purge -y $added >"$state/purge-added.log" 2>&1 || cat "$state/purge-added.log"
    fi
  fi
  local removed=yes
  if [ -e "$state/users" ]; then
    while read -r user; do
      id "$user" >/dev/null 2>&1 || continue
      # What the games started (a session bus autolaunched on their display)
      # ends once the display has gone.
      for _ in $(seq 100); do pgrep -u "$user" >/dev/null || break; sleep 0.1; done
      userdel "$user" || removed=no
    done <"$state/users"
  fi
  if [ "$removed" = no ]; then
    echo "Users of the test are left; the next run removes them ($state/users)"
    return 0
  fi
  if [ -e "$state/work" ]; then rm -rf "$(cat "$state/work")"; fi
  if [ -e "$state/clean-root" ]; then
    remove_clean_root "$(cat "$state/clean-root")" || return 0
  fi
  rm -rf "$state"
}

# The clean root's mounts live in a mount namespace of its own (in_root), so
# none is left once its processes have ended; a mount still seen under it
# stops the removal rather than deleting through it.
remove_clean_root() {
  local dir=$1 mounts
  [ -d "$dir" ] || return 0
  mounts=$(findmnt -rn -o TARGET | grep -F "$dir/" || true)
  if [ -n "$mounts" ]; then
    echo "The clean root $dir still has mounts, so it is left for the next run: $mounts"
    return 1
  fi
  rm -rf --one-file-system "$dir"
}

# Processes that a restore after a killed run ends.
remember_pid() { echo "$1" >>"$state/pids"; }

installed_packages() {
  dpkg-query -W -f='${db:Status-Abbrev} ${binary:Package}\n' | awk '$1 == "ii" { print $2 }' | sort
}

# One run at a time on a machine (another worktree's, say): the next waits.
# The kernel drops the lock when its holder dies, however it dies.
exec 9>/run/lock/tilegrove-package-test.lock
flock 9
# A run that was killed left its state: clean that up first.
if [ -d "$state" ]; then
  echo "A killed run left $state: putting the machine back first"
  restore
fi
if dpkg-query -W -f='${db:Status-Status}' tilegrove 2>/dev/null | grep -qv '^not-installed$'; then
  echo "SKIP: a tilegrove package is on this machine already; this test would replace and purge it"
  exit 77
fi

work=$(mktemp -d /tmp/tilegrove-package.XXXXXX)
# The users' homes lie in here: they must be able to reach them.
chmod 755 "$work"
mkdir -p "$state"
echo "$work" >"$state/work"
trap 'restore' EXIT

# --- build in a clean Debian 12 root ------------------------------------------
# The first Debian 12 mirror of the machine's apt sources (deb822 or one-line).
debian_mirror() {
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk 'BEGIN { RS = "" }
      /(^|\n)Types:[^\n]*deb( |\n|$)/ && !/(^|\n)Enabled: *no/ && /(^|\n)Suites:[^\n]*[ :]bookworm( |\n|$)/ &&
      match($0, /(^|\n)URIs: *[^ \n]+/) { uri = substr($0, RSTART, RLENGTH); sub(/.*URIs: */, "", uri); print uri }' "$file"
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    sed -n 's/^deb \(\[[^]]*\] \)\{0,1\}\([^ ]*\) bookworm .*/\2/p' "$file"
  done
}

# tracked COMMAND...: runs COMMAND in the background and waits for it, its
# process listed meanwhile so that a restore after a killed run ends it.
tracked() {
  "$@" 9>&- &
  local pid=$! code=0
  remember_pid "$pid"
  wait "$pid" || code=$?
  # Its number may be another process's by the time a restore reads the list.
  sed -i "/^$pid\$/d" "$state/pids"
  return "$code"
}

# in_root SCRIPT: runs the bash script as root inside the clean root, with
# root's own PATH (no /usr/games), in mount and process namespaces of its own:
# the root's /dev and /proc vanish and whatever the script started ends when
# it ends, however it ends.
in_root() {
  tracked unshare --mount --pid --fork --kill-child -- /bin/sh -c '
    mount --rbind /dev "$1/dev" && mount -t proc proc "$1/proc" &&
    exec chroot "$1" /usr/bin/env -i HOME=/root LC_ALL=C.UTF-8 DEBIAN_FRONTEND=noninteractive \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin /bin/bash -euo pipefail -c "$2"' \
    sh "$clean_root" "$1"
}

# seconds_since START: whole seconds from START (an epoch time with a fraction) to now.
seconds_since() { awk -v start="$1" -v now="$(date +%s.%N)" 'BEGIN { printf "%.0f", now - start }'; }

if [ -n "${2:-}" ]; then
  deb=$(realpath "$2")
else
  mirror=$(debian_mirror | head -n 1)
  [ -n "$mirror" ] || fail "found no Debian 12 (bookworm) entry in apt's sources to build the clean root from"
  clean_root=$(mktemp -d /var/tmp/tilegrove-clean-root.XXXXXX)
  echo "$clean_root" >"$state/clean-root"
  echo "Making a minimal Debian 12 root from $mirror (debootstrap --variant=minbase)"
  started=$(date +%s.%N)
  # debootstrap mounts the root's /proc and /sys while it works: in a namespace of its own, none outlives it.
  if ! tracked unshare --mount --pid --fork --kill-child -- debootstrap --variant=minbase bookworm "$clean_root" "$mirror" \
    >"$work/debootstrap.log" 2>&1; then
    tail -n 30 "$work/debootstrap.log"
    fail "debootstrap could not make the clean root"
  fi
  debootstrap_seconds=$(seconds_since "$started")
  # The machine's own apt: its Debian sources, its settings (a proxy, say) and
  # how it finds the mirror's host.
  rm -f "$clean_root/etc/apt/sources.list"
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list; do
    if [ -f "$file" ] && grep -q 'debian' "$file"; then cp "$file" "$clean_root$file"; fi
  done
  for file in /etc/apt/apt.conf /etc/apt/apt.conf.d/*; do
    if [ -f "$file" ]; then cp "$file" "$clean_root$file"; fi
  done
  cp /etc/hosts /etc/resolv.conf "$clean_root/etc/"
  # The source as a clone has it: no build folder, nothing installed.
  mkdir "$clean_root/root/tilegrove"
  tar -C "$root" --exclude-vcs --exclude='./build*' --exclude=./install --exclude=./dist --exclude='./obj-*' -cf - . |
    tar -C "$clean_root/root/tilegrove" -xf -
  for tool in cmake g++ flite sox oggenc /usr/games/tilegrove; do
    if in_root "command -v $tool" >/dev/null 2>&1; then fail "the clean root has $tool before the package's build"; fi
  done

  echo "Building the package in the clean root with the README's command (scripts/package-deb.sh)"
  started=$(date +%s.%N)
  if ! in_root 'cd /root/tilegrove && scripts/package-deb.sh' >"$work/build.log" 2>&1; then
    tail -n 60 "$work/build.log"
    fail "the package did not build in a clean Debian 12 root"
  fi
  build_seconds=$(seconds_since "$started")
  # As the README installs it, then started as root, whose PATH lacks /usr/games.
  if ! in_root 'cd /root/tilegrove && apt install -y ./dist/tilegrove_*.deb' >"$work/root-install.log" 2>&1; then
    cat "$work/root-install.log"
    fail "apt install ./dist/tilegrove_*.deb failed in the clean root"
  fi
  project_version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
  said=$(in_root '/usr/games/tilegrove --version' 2>&1) || fail "tilegrove --version failed in the clean root: $said"
  [ "$said" = "Tilegrove $project_version" ] || fail "tilegrove --version in the clean root says '$said', not 'Tilegrove $project_version'"
  said=$(in_root '/usr/games/tgstore --version' 2>&1) || fail "tgstore --version failed in the clean root: $said"
  [ "$said" = "tgstore (Tilegrove) $project_version" ] ||
    fail "tgstore --version in the clean root says '$said', not 'tgstore (Tilegrove) $project_version'"
  mkdir "$work/dist"
  cp "$clean_root"/root/tilegrove/dist/tilegrove_*.deb "$work/dist/"
  deb=$(ls "$work"/dist/tilegrove_*.deb)
  echo "clean root: debootstrap ${debootstrap_seconds} s; scripts/package-deb.sh (what the build needs installed, then the build) ${build_seconds} s; installed there, tilegrove --version and tgstore --version right"
  remove_clean_root "$clean_root" || fail "the clean root could not be removed"
  rm "$state/clean-root"
fi
version=$(dpkg-deb -f "$deb" Version)
echo "package $(basename "$deb"): $(stat -c %s "$deb") bytes, installed size $(dpkg-deb -f "$deb" Installed-Size) KiB"
dpkg-deb -f "$deb" Depends | grep -q 'xdg-utils' || fail "the package does not depend on xdg-utils, which opens Help"

# --- lintian -----------------------------------------------------------------
# Errors fail; every other tag is shown (the kept warnings are explained in
# debian/tilegrove.lintian-overrides or in the package's notes).
if ! lintian --fail-on error --display-info "$deb" >"$work/lintian.log" 2>&1; then
  cat "$work/lintian.log"
  fail "lintian reports errors"
fi
echo "lintian: $(grep -c '^E:' "$work/lintian.log" || true) errors, $(grep -c '^W:' "$work/lintian.log" || true) warnings"
cat "$work/lintian.log"

# --- install -------------------------------------------------------------------
installed_packages >"$state/packages-before"
# Every path of the package, and which of them the machine had before.
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|; s|/$||' | grep -v '^\.\?$' >"$work/paths"
while read -r path; do
  if [ -e "$path" ] || [ -L "$path" ]; then echo "$path"; fi
done <"$work/paths" >"$work/paths-before"
touch "$state/installed"
if ! apt_get install -y --no-install-recommends "$deb" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  fail "apt-get install $deb failed"
fi

for file in /usr/games/tilegrove /usr/games/tgstore "$data/Bin/BG.zip" "$data/Bin/Set18.zip" "$data/Help/tghelp.html" \
  /usr/share/applications/tilegrove.desktop /usr/share/metainfo/org.example.tilegrove.metainfo.xml \
  /usr/share/icons/hicolor/scalable/apps/tilegrove.svg /usr/share/icons/hicolor/48x48/apps/tilegrove.png \
  /usr/share/man/man6/tilegrove.6.gz /usr/share/man/man6/tgstore.6.gz /usr/share/doc/tilegrove/copyright; do
  [ -f "$file" ] || fail "the installed package lacks $file"
done
desktop-file-validate /usr/share/applications/tilegrove.desktop || fail "desktop-file-validate rejects the desktop entry"
appstreamcli validate --no-net /usr/share/metainfo/org.example.tilegrove.metainfo.xml ||
  fail "appstreamcli rejects the AppStream metadata"
grep -q "<release version=\"$version\"" /usr/share/metainfo/org.example.tilegrove.metainfo.xml ||
  fail "the AppStream metadata has no release $version"
grep -qx 'Exec="/usr/games/tilegrove"' /usr/share/applications/tilegrove.desktop ||
  fail "the desktop entry does not start /usr/games/tilegrove: $(grep Exec= /usr/share/applications/tilegrove.desktop)"

# --- two users, each with a display of their own ---------------------------
users=()
add_user() {
  local user="tgpkg$$$1"
  echo "$user" >>"$state/users"
  useradd --create-home --home-dir "$work/home-$1" --shell /bin/sh --comment "Tilegrove package test" "$user"
  users+=("$user")
}
# as_exec USER N COMMAND...: becomes COMMAND run as USER with that user's own
# environment (HOME from the password file) and the display and runtime folder
# of user N. Started as "as_exec ... &" the background subshell becomes the
# program itself, so $! is the program's process id.
as_exec() {
  local user=$1 n=$2
  shift 2
  exec setpriv --reuid="$user" --regid="$user" --init-groups --reset-env \
    env DISPLAY=":${display[$n]}" XDG_RUNTIME_DIR="$work/home-$n/runtime" "$@" 9>&-
}
# as USER N COMMAND...: the same, waited for.
as() { (as_exec "$@"); }

# start_display N: Xvfb on a display number it finds free, and openbox (full
# screen needs a window manager), as a login would give the user. What runs
# in the background is not handed the lock.
declare -A display
start_display() {
  Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp 3>"$work/display-$1" >"$work/xvfb-$1.log" 2>&1 9>&- &
  remember_pid $!
  for _ in $(seq 100); do [ -s "$work/display-$1" ] && break; sleep 0.1; done
  display[$1]=$(cat "$work/display-$1")
  [ -n "${display[$1]}" ] || fail "Xvfb did not start: $(cat "$work/xvfb-$1.log")"
  DISPLAY=":${display[$1]}" openbox >"$work/openbox-$1.log" 2>&1 9>&- &
  remember_pid $!
}

add_user a
add_user b
for n in a b; do
  install -d -m 700 -o "tgpkg$$$n" -g "tgpkg$$$n" "$work/home-$n/runtime"
  start_display "$n"
done
user_a=${users[0]}

said=$(as "$user_a" a /usr/games/tilegrove --version)
[ "$said" = "Tilegrove $version" ] || fail "tilegrove --version says '$said', not 'Tilegrove $version'"
echo "tilegrove --version: $said"

# start_game N LOG: the user's game on the user's display, until its window
# shows; sets game[N].
declare -A game
start_game() {
  local n=$1 user="tgpkg$$$1"
  as_exec "$user" "$n" env TILEGROVE_SCREENSHOT="$work/home-$n/shot.bmp" /usr/games/tilegrove >"$2" 2>&1 &
  game[$n]=$!
  remember_pid "${game[$n]}"
  DISPLAY=":${display[$n]}" timeout 30 xdotool search --sync --name '^Tilegrove$' >/dev/null ||
    fail "no window of the game for user $n: $(cat "$2")"
}
# The checker compares with a headless run on a copy of the user's store.
cards() {
  XDG_CONFIG_HOME="$work/home-$1/.config" "$checker" --cards "$work/home-$1/shot.bmp" "$width" "$height" 2>"$work/cards-$1.log"
}
wait_for_cards() {
  local n=$1 pattern=$2 state_now=""
  for _ in $(seq 200); do
    state_now=$(cards "$n" || true)
    if [[ "$state_now" =~ $pattern ]]; then return 0; fi
    sleep 0.05
  done
  fail "user $n's cards show '$state_now', not /$pattern/ ($(cat "$work/cards-$n.log"))"
}
click_card() {
  local x y
  read -r x y < <(XDG_CONFIG_HOME="$work/home-$1/.config" "$checker" --where "img4_$2" "$width" "$height")
  DISPLAY=":${display[$1]}" xdotool mousemove "$x" "$y" click 1
}
end_game() {
  local code=0
  kill -TERM "${game[$1]}"
  wait "${game[$1]}" || code=$?
  [ "$code" -eq 0 ] || fail "SIGTERM ended user $1's game with exit code $code: $(cat "$work/game-$1.log")"
}
stored() { as "tgpkg$$$1" "$1" /usr/games/tgstore get "$settings_key" "$2"; }

# Both first starts, one after the other, both games running at once.
for n in a b; do
  [ ! -e "$work/home-$n/.config/tilegrove" ] || fail "user $n has settings before the first start"
  start_game "$n" "$work/game-$n.log"
  wait_for_cards "$n" '^img4_1=back img4_2=back img4_3=back img4_4=back$'
done
# A turn of two cards in each game, interleaved: each judges its own.
for n in a b; do click_card "$n" 1; done
for n in a b; do wait_for_cards "$n" '^img4_1=face img4_2=back '; done
for n in a b; do click_card "$n" 2; done
for n in a b; do wait_for_cards "$n" '^img4_1=(gone img4_2=gone|back img4_2=back) '; done
echo "both users turned two cards at the same time"
# One copy per user's store: a second start of user a's game ends with 3, and user b's plays on.
code=0
as "$user_a" a /usr/games/tilegrove >"$work/second-a.log" 2>&1 || code=$?
[ "$code" -eq 3 ] || fail "a second start of user a's game ended with $code, not 3: $(cat "$work/second-a.log")"
kill -0 "${game[b]}" || fail "user b's game ended when user a started a second copy"
for n in a b; do end_game "$n"; done
for n in a b; do
  store="$work/home-$n/.config/tilegrove/settings.db"
  [ -f "$store" ] || fail "user $n's first start wrote no $store"
  [ "$(stat -c %U "$store")" = "tgpkg$$$n" ] || fail "$store belongs to $(stat -c %U "$store")"
  path=$(stored "$n" InstallPath)
  [ "$path" = "$data" ] || fail "user $n's InstallPath is '$path', not $data"
done
echo "each user's first start wrote ~/.config/tilegrove/settings.db with InstallPath $data"

# --- bad input ---------------------------------------------------------------
# A card pack nobody can read: the start passes over it with a message naming
# it, and the game runs on (with set 1).
as "$user_a" a /usr/games/tgstore set "$settings_key" Set dword 5
chmod 000 "$data/Bin/Set5.zip"
start_game a "$work/game-a.log"
for _ in $(seq 200); do grep -q 'Set5.zip' "$work/game-a.log" && break; sleep 0.05; done
grep -q 'Set5.zip' "$work/game-a.log" || fail "an unreadable Set5.zip brought no message: $(cat "$work/game-a.log")"
kill -0 "${game[a]}" || fail "the game ended after the message on the unreadable Set5.zip"
end_game a
chmod 644 "$data/Bin/Set5.zip"
echo "unreadable Set5.zip: $(grep -m 1 'Set5.zip' "$work/game-a.log")"

# A file of the package deleted: the start names it and ends with 1. With
# standard error on no terminal the message also shows in a box of its own.
mv "$data/Bin/Set7.zip" "$work/Set7.zip"
as_exec "$user_a" a /usr/games/tilegrove >"$work/missing.log" 2>&1 &
missing=$!
remember_pid "$missing"
# The box is answered with Return once it shows (the game's window may show
# a moment before it, as the display opens).
for _ in $(seq 300); do
  kill -0 "$missing" 2>/dev/null || break
  for box in $(DISPLAY=":${display[a]}" xdotool search --name '^Tilegrove$' 2>/dev/null); do
    DISPLAY=":${display[a]}" timeout 5 xdotool windowactivate --sync "$box" key Return 2>/dev/null || true
  done
  sleep 0.1
done
kill -0 "$missing" 2>/dev/null && fail "the start with a missing Set7.zip did not end: $(cat "$work/missing.log")"
code=0
wait "$missing" || code=$?
mv "$work/Set7.zip" "$data/Bin/Set7.zip"
[ "$code" -eq 1 ] || fail "the start with a missing Set7.zip ended with $code, not 1: $(cat "$work/missing.log")"
grep -q "$data/Bin/Set7.zip is missing" "$work/missing.log" ||
  fail "the start did not name the missing $data/Bin/Set7.zip: $(cat "$work/missing.log")"
echo "missing Set7.zip: $(cat "$work/missing.log")"
verify=$(dpkg --verify tilegrove)
[ -z "$verify" ] || fail "the package's files differ from the package after the test: $verify"

# --- purge -------------------------------------------------------------------
apt_get purge -y tilegrove >"$work/purge.log" 2>&1 || { cat "$work/purge.log"; fail "apt-get purge failed"; }
left=$(comm -23 <(sort -u "$work/paths") <(sort -u "$work/paths-before") | while read -r path; do
  if [ -e "$path" ] || [ -L "$path" ]; then echo "$path"; fi
done)
[ -z "$left" ] || fail "purging left files of the package: $left"
if ls /var/lib/dpkg/info/tilegrove.* >/dev/null 2>&1; then fail "purging left dpkg's records: $(ls /var/lib/dpkg/info/tilegrove.*)"; fi
# Each user's settings are theirs and stay in their homes.
[ -f "$work/home-a/.config/tilegrove/settings.db" ] || fail "purging the package removed user a's settings"
echo "purge left none of the package's $(wc -l <"$work/paths") paths"

# --- the machine as it was -----------------------------------------------------
before=$(cat "$state/packages-before")
restore
trap - EXIT
[ "$(installed_packages)" = "$before" ] || fail "the packages installed differ from before the test"
for user in "${users[@]}"; do
  if id "$user" >/dev/null 2>&1; then fail "user $user is still there"; fi
done
[ ! -e "$work" ] || fail "$work is still there"
echo "PASS: built, lintian without errors, installed, two users played at once with settings of their own, bad input named, purged clean, machine restored"
