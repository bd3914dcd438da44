#!/usr/bin/env bash
# Builds Tilegrove for 64-bit Windows on Debian 12 and writes its setup program
# dist/tilegrove-<version>-setup.exe.
#
#   scripts/windows.sh                 everything (as root it first installs what is missing)
#   scripts/windows.sh --tests         the same with the Windows tests, then runs them under Wine
#   scripts/windows.sh --deps-only     only the Windows libraries; prints their prefix
#   scripts/windows.sh --print-prefix  prints the prefix; exits 0 if it is built, 1 if not
#   TG_HOST_BUILD_DIR=folder           the Linux build to take the generated data from (default build/)
#
# The libraries (SDL2 and its companions, zlib, libzip, giflib, SQLite, FreeType,
# HarfBuzz, GoogleTest, nlohmann_json) are cross-built from Debian's own source
# packages into a prefix in $TG_WINDOWS_CACHE (default /var/cache/tilegrove/windows),
# outside the clone, named by the source versions and by the recipe below: a
# second run, or another clone, builds only the game. The card packs, pictures
# and sounds are the ones the Linux build (build/) generates.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=$(realpath -m "${TG_WINDOWS_CACHE:-/var/cache/tilegrove/windows}")
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
jobs=$(nproc)

mode=all
case "${1:-}" in
  "") ;;
  --tests) mode=tests ;;
  --deps-only) mode=deps ;;
  --print-prefix) mode=print ;;
  *) echo "usage: $0 [--tests | --deps-only | --print-prefix]" >&2; exit 2 ;;
esac

# The Debian source packages the libraries are built from.
source_packages=(zlib giflib sqlite3 libzip freetype harfbuzz libsdl2 libsdl2-ttf libsdl2-image libsdl2-mixer googletest nlohmann-json3)

# What the build needs: the posix-thread mingw-w64 compilers (the win32-thread
# ones have no std::thread), NSIS, Wine for the Windows tests, and the tools the
# libraries' builds use (tclsh makes SQLite's single-file source; dpkg-dev unpacks),
# the program's icon (rsvg-convert, icotool) and the faces installed with it.
packages=(
  mingw-w64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
  nsis wine64 wine
  build-essential cmake ninja-build pkg-config tcl xz-utils dpkg-dev
  librsvg2-bin icoutils fonts-liberation
)
# The Windows tests: the game on its own X server, driven by xdotool.
test_packages=(xvfb xdotool x11-utils e2fsprogs)
if [ "$mode" = tests ]; then
  packages+=("${test_packages[@]}")
fi

# --- installing what is missing ---
missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

# Debian's source packages come from deb-src entries: a copy of apt's own
# Debian entries with Types: deb-src, in a file of their own.
deb_src_file=/etc/apt/sources.list.d/tilegrove-deb-src.sources
deb_src_list_file=/etc/apt/sources.list.d/tilegrove-deb-src.list
add_deb_src_entries() {
  local file chunk entries=""
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] && [ "$file" != "$deb_src_file" ] || continue
    # Each enabled entry of type deb from Debian's archive (the paragraphs of a deb822 file).
    chunk=$(awk 'BEGIN { RS = ""; ORS = "\n\n" }
      /(^|\n)Types:[^\n]*deb( |\n|$)/ && !/(^|\n)Enabled: *no/ && /debian/ {
        sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$file")
    [ -z "$chunk" ] || entries+="$chunk"$'\n\n'
  done
  if [ -n "$entries" ]; then
    printf '%s\n' "$entries" >"$deb_src_file"
    echo "Added Debian's source entries as $deb_src_file"
  elif [ -f /etc/apt/sources.list ] && grep -q '^deb .*debian' /etc/apt/sources.list; then
    # An older one-line sources.list.
    sed -n 's/^deb \(.*debian.*\)/deb-src \1/p' /etc/apt/sources.list >"$deb_src_list_file"
    echo "Added Debian's source entries as $deb_src_list_file"
  else
    echo "Found no Debian entry in apt's sources to copy as deb-src: add deb-src entries for Debian 12 by hand." >&2
    exit 1
  fi
}
# apt_get waits for another apt or dpkg instead of failing at once.
# shellcheck source=scripts/apt.sh
source "$root/scripts/apt.sh"
sources_missing=false
if [ "$mode" != print ] && ! apt-cache showsrc --only-source libsdl2 2>/dev/null | grep -q '^Version:'; then
  sources_missing=true
fi

if [ "$mode" != print ] && { [ ${#missing[@]} -gt 0 ] || $sources_missing; }; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "The Windows build needs these, done as root first; then run this script again:" >&2
    if $sources_missing; then
      echo "  deb-src entries for Debian's source packages (a copy of /etc/apt/sources.list.d/debian.sources" >&2
      echo "  with 'Types: deb-src', as $deb_src_file), then apt-get update" >&2
    fi
    if [ ${#missing[@]} -gt 0 ]; then
      echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
    fi
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  if $sources_missing && ! apt-get indextargets --format '$(CREATED_BY)' | grep -qx Sources; then
    add_deb_src_entries
  fi
  apt_get update
  if [ ${#missing[@]} -gt 0 ]; then
    apt_get install -y --no-install-recommends "${missing[@]}"
  fi
fi

# --- which prefix ---
# The newest version of each source package apt offers; the prefix is named by
# these and by the recipe (this file's dependency part and the toolchain file).
declare -A offered
resolve_versions() {
  local package version
  for package in "${source_packages[@]}"; do
    offered[$package]=""
    while read -r version; do
      if [ -z "${offered[$package]}" ] || dpkg --compare-versions "$version" gt "${offered[$package]}"; then
        offered[$package]=$version
      fi
    done < <(apt-cache showsrc --only-source "$package" 2>/dev/null | sed -n 's/^Version: //p')
    if [ -z "${offered[$package]}" ]; then
      echo "apt offers no source package $package: are the deb-src entries there (run this script as root), and apt-get update done?" >&2
      return 1
    fi
  done
}
resolve_versions
recipe_hash=$({
  for package in "${source_packages[@]}"; do echo "$package=${offered[$package]}"; done
  sed -n '/^# --- dependency recipe ---$/,/^# --- end dependency recipe ---$/p' "$0"
  cat "$toolchain"
} | sha256sum | cut -c1-16)
prefix="$cache/deps-$recipe_hash"

if [ "$mode" = print ]; then
  echo "$prefix"
  [ -f "$prefix/versions.txt" ]
  exit
fi

# --- dependency recipe ---
# Each library is built quietly into a log of its own; a failure shows the
# log's end. Everything is installed into a folder beside the cache's prefixes
# and moved into place only when all of it is built, so an interrupted run
# leaves nothing that looks finished.

# Downloads a source package into the cache (kept for later recipes) and
# unpacks its upstream source (without Debian's packaging) into $work/src.
# The newest version first; a mirror can lack a new security version's files,
# so then the versions before it.
fetch_source() {
  local package=$1 version unpacked=""
  mkdir -p "$cache/sources"
  while read -r version; do
    if (cd "$cache/sources" && apt-get source -qq --download-only "$package=$version") >>"$work/logs/sources.log" 2>&1; then
      unpacked="$work/src/$package"
      dpkg-source -x --skip-debianization "$cache/sources/${package}_${version#*:}.dsc" "$unpacked" >>"$work/logs/sources.log" 2>&1
      echo "$package $version" >>"$stage/versions.txt"
      # Never silently: the newer version may carry a security fix this build lacks.
      if [ "$version" != "${offered[$package]}" ]; then
        echo "WARNING: $package $version is older than Debian's newest source ${offered[$package]}, which the mirror lacks: fixes of the newer version (security fixes among them) are missing from this build." |
          tee -a "$stage/versions.txt" >&2
      fi
      break
    fi
  done < <(apt-cache showsrc --only-source "$package" | sed -n 's/^Version: //p' | sort -u | sort_versions_newest_first)
  if [ -z "$unpacked" ]; then
    echo "Could not download the source package $package:" >&2
    tail -n 20 "$work/logs/sources.log" >&2
    return 1
  fi
}

sort_versions_newest_first() {
  local versions=() v i j
  while read -r v; do versions+=("$v"); done
  for ((i = 0; i < ${#versions[@]}; i++)); do
    for ((j = i + 1; j < ${#versions[@]}; j++)); do
      if dpkg --compare-versions "${versions[j]}" gt "${versions[i]}"; then
        v=${versions[i]}; versions[i]=${versions[j]}; versions[j]=$v
      fi
    done
  done
  printf '%s\n' "${versions[@]}"
}

# Runs a library's build function with its output in its log. In the
# background, so that set -e holds inside it (a tested command ignores it).
build_library() {
  local name=$1 started=$SECONDS
  printf '  %-16s' "$name"
  "build_$name" >"$work/logs/$name.log" 2>&1 &
  if ! wait $!; then
    echo "FAILED"
    echo "Building $name for Windows failed; the end of its log ($cache/failed-$name.log):" >&2
    cp "$work/logs/$name.log" "$cache/failed-$name.log"
    tail -n 40 "$work/logs/$name.log" >&2
    return 1
  fi
  echo "$((SECONDS - started)) s"
}

cross_cc=x86_64-w64-mingw32-gcc-posix
cross_ar=x86_64-w64-mingw32-ar

# Configures, builds and installs a CMake project with the toolchain file.
cmake_library() {
  local name=$1
  shift
  cmake -S "$work/src/$name" -B "$work/build/$name" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$stage" -DCMAKE_INSTALL_PREFIX="$stage" "$@"
  cmake --build "$work/build/$name" -j"$jobs"
  cmake --install "$work/build/$name"
}

# A pkg-config file for a static library built without a build system of its own.
write_pc() {
  local name=$1 description=$2 version=$3 libs=$4
  mkdir -p "$stage/lib/pkgconfig"
  cat >"$stage/lib/pkgconfig/$name.pc" <<EOF
prefix=$stage
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $name
Description: $description
Version: $version
Libs: -L\${libdir} $libs
Cflags: -I\${includedir}
EOF
}

# zlib: the static library only (the dfsg source lacks the DLL's resource
# file), its sources compiled directly.
build_zlib() {
  local src="$work/src/zlib" out="$work/build/zlib" file
  mkdir -p "$out" "$stage/lib" "$stage/include"
  for file in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
    $cross_cc -O2 -Wall -c "$src/$file.c" -o "$out/$file.o"
  done
  $cross_ar rcs "$stage/lib/libz.a" "$out"/*.o
  cp "$src/zlib.h" "$src/zconf.h" "$stage/include/"
  write_pc zlib "zlib compression library" "$(sed -n 's/^#define ZLIB_VERSION "\(.*\)"/\1/p' "$src/zlib.h")" "-lz"
}

# giflib: no Windows build system; its library sources compiled directly.
build_giflib() {
  local src="$work/src/giflib" out="$work/build/giflib" file
  mkdir -p "$out"
  for file in dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray quantize; do
    $cross_cc -O2 -Wall -c "$src/$file.c" -o "$out/$file.o"
  done
  $cross_ar rcs "$stage/lib/libgif.a" "$out"/*.o
  cp "$src/gif_lib.h" "$stage/include/"
}

# SQLite: Debian ships the full source tree; its single-file source sqlite3.c
# is made natively (with tclsh), then cross-compiled as a static library.
build_sqlite3() {
  local src="$work/src/sqlite3" out="$work/build/sqlite3" version
  mkdir -p "$out"
  (cd "$out" && "$src/configure" --disable-tcl && make -j"$jobs" sqlite3.c sqlite3.h)
  $cross_cc -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION -c "$out/sqlite3.c" -o "$out/sqlite3.o"
  $cross_ar rcs "$stage/lib/libsqlite3.a" "$out/sqlite3.o"
  cp "$out/sqlite3.h" "$stage/include/"
  version=$(sed -n 's/^#define SQLITE_VERSION *"\(.*\)"/\1/p' "$out/sqlite3.h")
  write_pc sqlite3 "SQL database engine" "$version" "-lsqlite3"
}

# libzip: static, with Windows' own cryptography (bcrypt) and zlib; no bzip2,
# lzma or TLS library. Its pkg-config file names what a static link needs in
# Libs (pkg-config reads Libs.private only with --static) and ZIP_STATIC, without
# which zip.h declares its functions as DLL imports.
build_libzip() {
  cmake_library libzip -DBUILD_SHARED_LIBS=OFF \
    -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF \
    -DENABLE_WINDOWS_CRYPTO=ON -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF \
    -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
  sed -i -e 's/^Libs: .*/Libs: -L${libdir} -lzip -lbcrypt -lz/' -e '/^Libs.private:/d' \
    -e 's/^Cflags: .*/Cflags: -I${includedir} -DZIP_STATIC/' "$stage/lib/pkgconfig/libzip.pc"
}

# FreeType: static, with zlib; no PNG, bzip2, Brotli (nor HarfBuzz: it is
# built after, on top of FreeType).
build_freetype() {
  cmake_library freetype -DBUILD_SHARED_LIBS=OFF -DFT_REQUIRE_ZLIB=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_HARFBUZZ=ON
}

# HarfBuzz: static, with FreeType, for SDL2_ttf's text shaping.
build_harfbuzz() {
  cmake_library harfbuzz -DBUILD_SHARED_LIBS=OFF -DHB_HAVE_FREETYPE=ON \
    -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF
}

# SDL2: a DLL (SDL2_mixer, loaded at run time, must share it), and SDL2main.
# Its pkg-config file (which those of SDL2_ttf, SDL2_image and SDL2_mixer
# require) names the library alone, as on Linux: upstream's adds -mwindows,
# -Dmain=SDL_main and SDL2main to everything linked with any of them, making
# console programs (tgstore, the tests) GUI programs. A program picks its entry
# and subsystem itself (SDL2::SDL2main, WIN32_EXECUTABLE).
build_libsdl2() {
  cmake_library libsdl2 -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF
  sed -i -e 's/^Libs: .*/Libs: -L${libdir} -lSDL2/' -e 's/^Cflags: .*/Cflags: -I${includedir} -I${includedir}\/SDL2/' \
    "$stage/lib/pkgconfig/sdl2.pc"
}

# SDL2_ttf: a DLL with FreeType, HarfBuzz and zlib linked in. FindFreetype
# names no dependency of the static FreeType and HarfBuzz is C++: both are
# added to the link.
build_libsdl2-ttf() {
  cmake_library libsdl2-ttf -DBUILD_SHARED_LIBS=ON -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF \
    -DSDL2TTF_HARFBUZZ=ON -DCMAKE_C_STANDARD_LIBRARIES="$stage/lib/libz.a -lstdc++"
}

# SDL2_image: a DLL; JPEG and PNG through its bundled stb_image (saving through
# its bundled tiny_jpeg and miniz), so no libjpeg or libpng.
build_libsdl2-image() {
  cmake_library libsdl2-image -DBUILD_SHARED_LIBS=ON -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_BACKEND_WIC=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF
}

# SDL2_mixer: a DLL; WAVE, and OGG Vorbis through its bundled stb_vorbis (no
# libvorbis). Nothing else: no MIDI, MOD, MP3, FLAC or Opus.
build_libsdl2-mixer() {
  cmake_library libsdl2-mixer -DBUILD_SHARED_LIBS=ON -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_VORBIS=STB \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF
}

# GoogleTest (with GoogleMock): static, on winpthreads.
build_googletest() {
  cmake_library googletest -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=OFF
}

# nlohmann_json: its single header with its CMake package.
build_nlohmann-json3() {
  cmake_library nlohmann-json3 -DJSON_BuildTests=OFF -DJSON_Install=ON -DJSON_MultipleHeaders=OFF
}

build_dependencies() {
  local package
  echo "Building the Windows libraries into $prefix (logs in $work/logs)"
  mkdir -p "$work/logs" "$work/src" "$work/build" "$stage/lib" "$stage/include"
  : >"$stage/versions.txt"
  for package in "${source_packages[@]}"; do
    fetch_source "$package"
  done
  for package in "${source_packages[@]}"; do
    build_library "$package"
  done
  # Installed files name the folder they were built in: name the prefix's
  # own place instead, then move the finished prefix there.
  grep -rlIF "$stage" "$stage" | while read -r file; do sed -i "s|$stage|$prefix|g" "$file"; done
  mv "$stage" "$prefix"
}
# --- end dependency recipe ---

if [ ! -f "$prefix/versions.txt" ]; then
  if ! mkdir -p "$cache" 2>/dev/null || [ ! -w "$cache" ]; then
    echo "Cannot write the Windows library cache $cache: run as root, or set TG_WINDOWS_CACHE to a folder of yours." >&2
    exit 1
  fi
  exec 9>"$cache/.lock"
  # Another run may be building the same prefix: wait for it, then take its result.
  flock 9
  if [ ! -f "$prefix/versions.txt" ]; then
    # What a killed run left (under the lock no other run is building).
    rm -rf "$prefix" "$cache"/.building-* "$cache"/failed-*.log
    work=$(mktemp -d "$cache/.building-XXXXXX")
    trap 'rm -rf "$work"' EXIT
    stage="$work/prefix"
    started=$SECONDS
    build_dependencies
    echo "Built the Windows libraries in $(((SECONDS - started) / 60)) min $(((SECONDS - started) % 60)) s"
    rm -rf "$work"
    trap - EXIT
  fi
  flock -u 9
  exec 9>&-
fi

# Said on every run, not only the one that built the libraries.
if grep -q '^WARNING' "$prefix/versions.txt"; then
  {
    echo "************************************************************************"
    grep '^WARNING' "$prefix/versions.txt"
    echo "(also in the installation's Licenses\\versions.txt)"
    echo "************************************************************************"
  } >&2
fi

if [ "$mode" = deps ]; then
  echo "$prefix"
  exit 0
fi

# --- the game ---
# The Linux build generates the card packs, pictures and sounds, which the
# Windows build takes as they are; its screenshot checker reads the Windows
# game's screenshots in the tests.
# TG_HOST_BUILD_DIR names another Linux build folder of this source to take them from.
"$root/scripts/deps.sh" $([ "$mode" = tests ] && echo --tests)
host=$(realpath -m "${TG_HOST_BUILD_DIR:-$root/build}")
tests=OFF
host_targets=(tg_art tg_voice tg_platform)
if [ "$mode" = tests ]; then
  tests=ON
  host_targets+=(screenshot_check tgstore)
fi
# The tests' switch is given on every configure: a build folder keeps what it
# was given last, and the Windows tests need the Linux build's checker. A plain
# run leaves a Linux build's tests on, as nothing is lost by them.
# ccache, when there, serves both builds.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$host/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$host" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTG_BUILD_TESTS="$tests" -DTG_BUILD_BENCH=OFF "${launcher[@]}"
elif [ "$tests" = ON ]; then
  cmake -B "$host" -DTG_BUILD_TESTS=ON
fi
cmake --build "$host" -j"$jobs" --target "${host_targets[@]}"

# The build packs the setup program too (cmake/Windows.cmake). A build folder
# made with other libraries keeps their paths in its cache: it starts afresh.
fresh=()
if [ -f "$root/build-windows/CMakeCache.txt" ] &&
  grep -o "$(dirname "$prefix")/deps-[0-9a-f]*" "$root/build-windows/CMakeCache.txt" | grep -qvxF "$prefix"; then
  fresh=(--fresh)
fi
cmake "${fresh[@]}" -S "$root" -B "$root/build-windows" \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTG_HOST_BUILD_DIR="$host" \
  -DTG_BUILD_TESTS="$tests" -DTG_BUILD_BENCH=OFF "${launcher[@]}"
cmake --build "$root/build-windows" -j"$jobs"

version=$(sed -n 's/^project(Tilegrove VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
mkdir -p "$root/dist"
setup="$root/dist/tilegrove-$version-setup.exe"
cp "$root/build-windows/tilegrove-$version-setup.exe" "$setup"
echo "Built $setup ($(du -h "$setup" | cut -f1))"

if [ "$mode" = tests ]; then
  # A test that ends but whose Wine process lingers costs five minutes, not ctest's default 25.
  ctest --test-dir "$root/build-windows" --output-on-failure -j"$jobs" --timeout 300
fi
