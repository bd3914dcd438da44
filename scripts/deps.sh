#!/usr/bin/env bash
# Installs the Debian 12 packages Tilegrove needs to build and run, and with
# --tests those its tests need too.
# As root it installs what is missing; as another user it prints the command to run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/apt.sh
source "$root/scripts/apt.sh"

# What building and running the game needs.
packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev
  libgif-dev libzip-dev libsqlite3-dev nlohmann-json3-dev
  fonts-liberation fonts-noto-color-emoji
  libsystemd-dev libx11-dev libxss-dev
  libwayland-dev wayland-protocols
  # The desktop's opener, through which Help opens its page.
  xdg-utils
  # The spoken card names, recorded at build time: flite's voice, sox, oggenc.
  flite sox vorbis-tools
)

# With --tests, what the tests and benches need as well: a parent who only
# plays the game is spared the test desktops (gnome-shell, sway, weston).
if [ "${1:-}" = "--tests" ]; then
  packages+=(
    googletest libgtest-dev libbenchmark-dev
    xvfb xauth openbox xdotool libxtst-dev
    x11-xserver-utils x11-utils dbus python3-dbusmock
    # The keyboard lockdown's tests under gnome-shell, sway and weston.
    libxkbcommon-dev mutter gnome-shell sway weston xwayland python3-dbus xdg-desktop-portal
    # The Debian package's checks (scripts/package-deb.sh installs what building it needs).
    lintian desktop-file-utils appstream
    # The package test builds the package in a minimal Debian root of its own.
    debootstrap
    # Touches through mutter's remote desktop are placed on a screen cast, which needs pipewire.
    pipewire
    # The spoken card names' recogniser test, and the other voices it compares.
    pocketsphinx pocketsphinx-en-us python3 libsox-fmt-base festival festvox-us-slt-hts espeak-ng
  )
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Tilegrove needs these packages. Install them as root, then run this script again:" >&2
  echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt_get update
apt_get install -y --no-install-recommends "${missing[@]}"
