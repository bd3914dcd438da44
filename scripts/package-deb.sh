#!/usr/bin/env bash
# Builds the Debian package dist/tilegrove_<version>_<arch>.deb (or into the
# folder given) from debian/ with dpkg-buildpackage. As root it first installs
# what the build needs; as another user it prints the command to run.
# The build runs in a copy of the source, so the tree stays as it was.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/apt.sh
source "$root/scripts/apt.sh"
output=$(mkdir -p "${1:-$root/dist}" && cd "${1:-$root/dist}" && pwd)

# dpkg-checkbuilddeps (dpkg-dev) tells whether debian/control's Build-Depends hold.
if ! command -v dpkg-checkbuilddeps >/dev/null || ! (cd "$root" && dpkg-checkbuilddeps) 2>/dev/null; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Building the package needs these installed as root first:" >&2
    echo "  apt-get update && apt-get install -y dpkg-dev && apt-get build-dep -y '$root'" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt_get update
  apt_get install -y --no-install-recommends dpkg-dev
  apt_get build-dep -y --no-install-recommends "$root"
fi

version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
project_version=$(sed -n 's/^project(Tilegrove VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
if [ "$version" != "$project_version" ]; then
  echo "debian/changelog is at version $version but CMakeLists.txt at $project_version: add a changelog entry." >&2
  exit 1
fi
arch=$(dpkg-architecture -qDEB_HOST_ARCH)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source="$work/tilegrove-$version"
mkdir "$source"
# The tree without what builds leave in it (the folders .gitignore names).
tar -C "$root" --exclude-vcs --exclude='./build*' --exclude=./install --exclude=./dist --exclude='./obj-*' -cf - . | tar -C "$source" -xf -
(cd "$source" && dpkg-buildpackage --build=binary --no-sign -j"$(nproc)")

deb="tilegrove_${version}_${arch}.deb"
cp "$work/$deb" "$output/$deb"
echo "Built $output/$deb"
