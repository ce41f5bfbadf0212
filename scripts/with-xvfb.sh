#!/usr/bin/env bash
# Runs a command with a display: the current one if DISPLAY is set, else a
# private Xvfb server (1280x1024, depth 24) that is stopped afterwards.
# -noreset: the server must not reset between test processes, or connections
# made during the reset fail with "Couldn't open X11 display".
#   scripts/with-xvfb.sh <command> [args...]
set -euo pipefail
if [ -n "${DISPLAY:-}" ] && [ "${QUORIX_FORCE_XVFB:-0}" != 1 ]; then
  exec "$@"
fi
dir=$(mktemp -d)
exec 3>"$dir/display.num"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$dir/xvfb.log" 2>&1 &
xvfb_pid=$!
cleanup() { kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; rm -rf "$dir"; }
trap cleanup EXIT
for _ in $(seq 1 100); do
  [ -s "$dir/display.num" ] && break
  sleep 0.1
done
if [ ! -s "$dir/display.num" ]; then
  echo "Xvfb did not start:" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$dir/display.num")"
export SDL_VIDEODRIVER=x11
set +e
"$@"
status=$?
exit $status
