#!/usr/bin/env bash
# Makes the README screenshots from the real program in a private Xvfb:
#   docs/screenshot-title.png  the title with the demonstration behind it
#   docs/screenshot-play.png   a one-player game in play
# Usage: scripts/screenshots.sh [build-dir]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=lib/house.sh
. "$root/scripts/lib/house.sh"
build=$(cd "${1:-$root/build}" && pwd)
if [ "${QUORIX_SCREENSHOT_INNER:-0}" != 1 ]; then
  export QUORIX_SCREENSHOT_INNER=1 QUORIX_FORCE_XVFB=1
  exec "$root/scripts/with-xvfb.sh" "$0" "$build"
fi

work=$(mktemp -d)
game_pid=
cleanup() {
  if [ -n "$game_pid" ]; then house_stop "$game_pid"; fi
  rm -rf "$work"
}
trap cleanup EXIT
house_signals
ln -s "$root/files" "$work/files"

cd "$work"
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy timeout -k "$house_grace" 120 "$build/quorix" -w1024x768 >"$work/stdout.txt" 2>&1 &
game_pid=$!
window=$(timeout -k "$house_grace" 20 xdotool search --sync --onlyvisible --name '^QUORIX$' | head -n1)
xdotool mousemove --window "$window" 512 384
# The window itself, wherever the SDL in use placed it on the screen.
shot() { timeout -k "$house_grace" 10 xwd -id "$window" -silent | convert xwd:- "$root/docs/$1"; }

sleep 6 # let the demonstration wave fly in
shot screenshot-title.png

xdotool key 1
sleep 3 # the first wave flies in
xdotool keydown Right
sleep 0.5
xdotool keyup Right
for _ in $(seq 1 5); do xdotool key Delete; sleep 0.1; done
shot screenshot-play.png

xdotool key Escape
sleep 0.5
xdotool key Escape
wait "$game_pid" || true
game_pid=
echo "wrote $root/docs/screenshot-title.png and $root/docs/screenshot-play.png"
