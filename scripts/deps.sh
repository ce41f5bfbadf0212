#!/usr/bin/env bash
# Installs the Debian packages QUORIX needs that are not there yet (Debian 12
# and 13 alike: only unversioned package names, nothing tied to one release).
# What building the game needs is debian/control's Build-Depends, which apt
# reads itself (apt-get build-dep on this source tree); what only the tests and
# the Windows and web builds use is listed here.
#   scripts/deps.sh play   - what building and running the game needs
#   scripts/deps.sh test   - everything the test command needs (the Windows build and Wine too)
#   scripts/deps.sh windows - what cross-building the Windows release needs
#   scripts/deps.sh web     - what building the web release needs
#   scripts/deps.sh server  - what building and running quorix-server needs
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-test}

windows_packages=(cmake make dpkg-dev g++-mingw-w64-x86-64-posix)
web_packages=(cmake make dpkg-dev emscripten)
test_packages=(build-essential pkg-config libbenchmark-dev libstb-dev googletest
  clang clang-tidy libclang-rt-dev
  xvfb xauth x11-utils xdotool x11-apps imagemagick sox procps optipng pngcrush
  desktop-file-utils appstream man-db file lintian shellcheck
  "${windows_packages[@]}" wine64
  # The web build's tests: the page in headless Chromium over the DevTools protocol.
  emscripten chromium python3-websocket
  # The score table server's tests: a throw-away PostgreSQL cluster (pg_virtualenv).
  postgresql postgresql-common)

# build_profile: which Build-Depends are wanted (all, nocheck: without the
# tests' own, or none).
case $kind in
  play) build_profile=nocheck wanted=(build-essential) ;;
  test) build_profile=all wanted=("${test_packages[@]}") ;;
  windows) build_profile='' wanted=("${windows_packages[@]}") ;;
  web) build_profile='' wanted=("${web_packages[@]}") ;;
  server) build_profile=nocheck wanted=(build-essential) ;;
  *) echo "usage: $0 play|test|windows|web|server" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
# dpkg-checkbuilddeps (dpkg-dev) says whether debian/control's Build-Depends
# are met; without it they are taken as unmet.
profile_option=()
[ "$build_profile" != nocheck ] || profile_option=(-P nocheck)
build_deps=0
if [ -n "$build_profile" ]; then
  if ! command -v dpkg-checkbuilddeps >/dev/null 2>&1 ||
    ! (cd "$root" && dpkg-checkbuilddeps "${profile_option[@]}" >/dev/null 2>&1); then
    build_deps=1
  fi
fi
[ ${#missing[@]} -eq 0 ] && [ "$build_deps" = 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" apt-get update -qq
if [ "$build_deps" = 1 ]; then
  echo "Installing the Build-Depends of debian/control"
  (cd "$root" && "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -qq --no-install-recommends \
    "${profile_option[@]}" ./ >/dev/null)
fi
if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
