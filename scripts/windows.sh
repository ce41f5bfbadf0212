#!/usr/bin/env bash
# Cross-builds QUORIX for 64-bit Windows on Debian 12 or 13 and makes the
# release zip; its path is the last line printed.
#   scripts/windows.sh           everything: packages, sources, libraries, game, zip
#   scripts/windows.sh fetch     only download the pinned source packages (needs the network)
#   scripts/windows.sh libs      download if needed and build the libraries
# The libraries (SDL 1.2, libpng, zlib; googletest and Google Benchmark for
# the tests) are built once from Debian's
# own source packages, pinned by version below (the same on both releases: SDL
# 1.2's classic source exists only in Debian 12), into a cache outside the work
# tree, and rebuilt when a pinned version changes:
#   ${XDG_CACHE_HOME:-~/.cache}/quorix-windows/
#     sources/            the downloaded .dsc/.orig/.debian files
#     apt/                the private apt configuration that names Debian 12's deb-src
#     x86_64-w64-mingw32/ the installed libraries, one stamp per library, and
#                         share/quorix-licenses/ the licence texts the zip ships
# Nothing is downloaded from anywhere but Debian's archive.
#   QUORIX_WINDOWS_BUILD   the game's build folder (default: build-windows)
#   QUORIX_JOBS            parallel jobs (default: nproc)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
action=${1:-all}
case $action in all | fetch | libs) ;; *) sed -n '2,/^set -euo/{/^#/s/^# \{0,1\}//p}' "$0" >&2; exit 2 ;; esac

triple=x86_64-w64-mingw32
cache=${XDG_CACHE_HOME:-$HOME/.cache}/quorix-windows
prefix=${QUORIX_WINDOWS_PREFIX:-$cache/$triple}
build=${QUORIX_WINDOWS_BUILD:-$root/build-windows}
jobs=${QUORIX_JOBS:-$(nproc)}
# The source suite and the pinned versions: change a version here to move on.
suite=bookworm
declare -A pinned=(
  [libsdl1.2]=1.2.15+dfsg2-8
  [libpng1.6]=1.6.39-2+deb12u5
  [zlib]=1:1.2.13.dfsg-1
  [googletest]=1.12.1-0.2
  [benchmark]=1.7.1-1
)
export QUORIX_WINDOWS_PREFIX=$prefix

# shellcheck source=scripts/lib/debian-sources.sh
source "$root/scripts/lib/debian-sources.sh"

toolchain=$root/cmake/mingw-w64-x86_64.cmake

# Debian's zlib source leaves out the win32/ makefiles; its own configure cross-builds the static library.
zlib_steps() {
  cd "$1" && CHOST=$triple CC=$triple-gcc AR=$triple-ar RANLIB=$triple-ranlib ./configure --static --prefix="$prefix" &&
    make -j "$jobs" libz.a && make install
}

libpng_steps() {
  cd "$1" && ./configure --host=$triple --prefix="$prefix" --disable-shared --enable-static \
      CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib" &&
    make -j "$jobs" && make install
}

# SDL 1.2 as SDL.dll (LGPL: a player may swap it), with its Windows audio
# drivers (DirectSound, waveout) beside disk and dummy. Without
# --disable-stdio-redirect it would write stdout.txt beside the program.
sdl_steps() {
  cd "$1" && ./configure --host=$triple --prefix="$prefix" --disable-static --enable-shared \
      --disable-stdio-redirect --enable-directx --enable-audio --enable-video-opengl &&
    make -j "$jobs" && make install
}

build_sdl() {
  stamp_ok libsdl1.2 sdl && return 0
  log "building SDL ${pinned[libsdl1.2]} (about 3 minutes on 2 cores)"
  local tree; tree=$(unpack libsdl1.2)
  logged sdl sdl_steps "$tree"
  grep -q 'define SDL_AUDIO_DRIVER_DSOUND 1' "$prefix/include/SDL/SDL_config.h" ||
    { echo "SDL was configured without DirectSound" >&2; exit 1; }
  keep_licence sdl "$tree/COPYING"
  stamp libsdl1.2
}

# cmake_steps <tree> <options...>: a static Release build of a CMake project, installed into the prefix.
cmake_steps() {
  local tree=$1; shift
  cmake -S "$tree" -B "$tree/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" "$@" &&
    cmake --build "$tree/build" -j "$jobs" && cmake --install "$tree/build"
}

build_googletest() {
  stamp_ok googletest && return 0
  log "building googletest ${pinned[googletest]}"
  local tree; tree=$(unpack googletest)
  logged googletest cmake_steps "$tree" -DBUILD_GMOCK=OFF -DBUILD_SHARED_LIBS=OFF
  stamp googletest
}

build_benchmark() {
  stamp_ok benchmark && return 0
  log "building Google Benchmark ${pinned[benchmark]}"
  local tree; tree=$(unpack benchmark)
  logged benchmark cmake_steps "$tree" -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_WERROR=OFF \
    -DGIT_VERSION="${pinned[benchmark]%-*}" -DBENCHMARK_ENABLE_GTEST_TESTS=OFF -DBUILD_SHARED_LIBS=OFF
  stamp benchmark
}

# The runtimes linked into quorix.exe come with the cross-compiler: their
# licences are taken from its packages' copyright files.
keep_runtime_licences() {
  keep_licence mingw-w64 /usr/share/doc/mingw-w64-x86-64-dev/copyright
  keep_licence gcc-runtime /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright
}

if [ "$action" = fetch ]; then
  fetch
  exit 0
fi

"$root/scripts/deps.sh" windows
fetch
mkdir -p "$prefix"
build_sdl
build_zlib
build_libpng
build_googletest
build_benchmark
keep_runtime_licences
rm -rf "$cache/work"
[ "$action" = libs ] && exit 0

log "building QUORIX for Windows in $build"
mkdir -p "$build"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DQUORIX_SDL_SOURCE_VERSION="${pinned[libsdl1.2]}" \
  -DQUORIX_LIBPNG_SOURCE_VERSION="${pinned[libpng1.6]}" -DQUORIX_ZLIB_SOURCE_VERSION="${pinned[zlib]}" \
  >"$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j "$jobs" >&2
cmake --build "$build" --target quorix_windows_zip >&2
cat "$build/zip-path.txt"
