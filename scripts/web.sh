#!/usr/bin/env bash
# Builds QUORIX for the browser (WebAssembly, with Debian's emscripten) on
# Debian 12 or 13 and makes the site's zip; its path is the last line printed.
#   scripts/web.sh           everything: packages, sources, libraries, game, zip
#   scripts/web.sh fetch     only download the pinned source packages (needs the network)
#   scripts/web.sh libs      download if needed and build the libraries
#   scripts/web.sh serve [PORT]  build, then serve the site on http://localhost:PORT/ (default 8080)
# zlib and libpng are built once from Debian's own source packages, pinned by
# version below (the same as the Windows build's), into a cache outside the
# work tree, and rebuilt when a pinned version changes:
#   ${XDG_CACHE_HOME:-~/.cache}/quorix-web/
#     sources/ apt/   the downloaded sources and the private apt configuration
#     wasm32/         the installed libraries, one stamp per library, and
#                     share/quorix-licenses/ the licence texts the zip ships
# The site is the folder <build>/quorix-<version>-web/ (index.html, quorix.js,
# quorix.wasm, quorix.data, LICENSE), packed as <build>/quorix-<version>-web.zip.
#   QUORIX_WEB_BUILD   the game's build folder (default: build-web)
#   QUORIX_JOBS        parallel jobs (default: nproc)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
action=${1:-all}
case $action in all | fetch | libs | serve) ;; *) sed -n '2,/^set -euo/{/^#/s/^# \{0,1\}//p}' "$0" >&2; exit 2 ;; esac

cache=${XDG_CACHE_HOME:-$HOME/.cache}/quorix-web
prefix=$cache/wasm32
build=${QUORIX_WEB_BUILD:-$root/build-web}
jobs=${QUORIX_JOBS:-$(nproc)}
suite=bookworm
declare -A pinned=(
  [libpng1.6]=1.6.39-2+deb12u5
  [zlib]=1:1.2.13.dfsg-1
)
# emcc runs on node and needs Debian's node modules (acorn), also when another node comes first on PATH.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs

# shellcheck source=scripts/lib/debian-sources.sh
source "$root/scripts/lib/debian-sources.sh"

web_flags="-O2"

# zlib's own build files want a win32/ folder Debian's tarball lacks: its C files are compiled directly.
zlib_steps() {
  cd "$1" && mkdir -p obj || return 1
  local source
  for source in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
    inftrees trees uncompr zutil; do
    emcc $web_flags -DHAVE_UNISTD_H -DHAVE_STDARG_H -c "$source.c" -o "obj/$source.o" || return 1
  done
  emar rcs libz.a obj/*.o &&
    mkdir -p "$prefix/lib" "$prefix/include" && cp libz.a "$prefix/lib/" && cp zlib.h zconf.h "$prefix/include/"
}

libpng_steps() {
  cd "$1" && emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$prefix" \
      --disable-shared --enable-static --disable-hardware-optimizations \
      CFLAGS="$web_flags" CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib" &&
    emmake make -j "$jobs" libpng16.la &&
    mkdir -p "$prefix/lib" "$prefix/include" && cp .libs/libpng16.a "$prefix/lib/" &&
    cp png.h pngconf.h pnglibconf.h "$prefix/include/"
}

if [ "$action" = fetch ]; then
  fetch
  exit 0
fi

"$root/scripts/deps.sh" web
fetch
mkdir -p "$prefix" "$cache/work"
build_zlib
build_libpng
# The runtime and system libraries linked into the program come with the compiler.
keep_licence emscripten /usr/share/doc/emscripten/copyright
rm -rf "$cache/work"
[ "$action" = libs ] && exit 0

log "building QUORIX for the web in $build"
mkdir -p "$build"
emcmake cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORIX_TESTS=OFF -DQUORIX_BENCH=OFF \
  -DQUORIX_WEB_PREFIX="$prefix" -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" \
  -DQUORIX_LIBPNG_SOURCE_VERSION="${pinned[libpng1.6]}" -DQUORIX_ZLIB_SOURCE_VERSION="${pinned[zlib]}" \
  >"$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j "$jobs" >&2
cmake --build "$build" --target quorix_web_zip >&2
if [ "$action" = serve ]; then
  site=$(sed 's/\.zip$//' "$build/zip-path.txt")
  port=${2:-8080}
  log "serving $site on http://localhost:$port/ (Ctrl-C ends it)"
  exec python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port"
fi
cat "$build/zip-path.txt"
