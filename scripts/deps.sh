#!/usr/bin/env bash
# Installs the Debian packages QUORIX needs that are not there yet (Debian 12
# and 13 alike: only unversioned package names, nothing tied to one release).
#   scripts/deps.sh play   - what building and running the game needs
#   scripts/deps.sh test   - everything the test command needs (the Windows build and Wine too)
#   scripts/deps.sh windows - what cross-building the Windows release needs
#   scripts/deps.sh web     - what building the web release needs
set -euo pipefail
kind=${1:-test}

play_packages=(build-essential cmake pkg-config libsdl1.2-dev libgl-dev libpng-dev zlib1g-dev)
test_packages=("${play_packages[@]}"
  libgtest-dev googletest libbenchmark-dev libstb-dev
  clang clang-tidy libclang-rt-dev libx11-dev
  xvfb xauth x11-utils xdotool x11-apps imagemagick sox procps optipng pngcrush
  desktop-file-utils appstream man-db dpkg-dev file lintian shellcheck)
windows_packages=(cmake make dpkg-dev g++-mingw-w64-x86-64-posix)
test_packages+=("${windows_packages[@]}" wine64)
web_packages=(cmake make dpkg-dev emscripten)

# The Debian package build (debian/, with its tests) in the test command.
test_packages+=(debhelper)

# The web build's tests: the page in headless Chromium over the DevTools protocol.
test_packages+=(emscripten chromium python3-websocket)

case $kind in
  play) wanted=("${play_packages[@]}") ;;
  test) wanted=("${test_packages[@]}") ;;
  windows) wanted=("${windows_packages[@]}") ;;
  web) wanted=("${web_packages[@]}") ;;
  *) echo "usage: $0 play|test|windows|web" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
