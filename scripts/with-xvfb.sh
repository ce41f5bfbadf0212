#!/usr/bin/env bash
# Runs a command with a display: the current one if DISPLAY is set, else a
# private Xvfb server (1280x1024, depth 24) that is stopped afterwards.
# -noreset: the server must not reset between test processes, or connections
# made during the reset fail with "Couldn't open X11 display".
# On TERM, INT or HUP the command's process group is asked to stop (TERM), given
# the grace period (QUORIX_GRACE, default 10 s) and then killed, and only then
# is the server stopped, so a timeout that sends TERM first leaves nothing
# running behind it.
#   scripts/with-xvfb.sh <command> [args...]
set -euo pipefail
# shellcheck source=lib/house.sh
. "$(dirname "$0")/lib/house.sh"
if [ -n "${DISPLAY:-}" ] && [ "${QUORIX_FORCE_XVFB:-0}" != 1 ]; then
  exec "$@"
fi
dir=$(mktemp -d)
exec 3>"$dir/display.num"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$dir/xvfb.log" 2>&1 &
xvfb_pid=$!
# shellcheck disable=SC2317 # the EXIT trap calls it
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
DISPLAY=":$(head -n1 "$dir/display.num")"
export DISPLAY
export SDL_VIDEODRIVER=x11
set +e
# The command leads a process group of its own (setsid keeps its pid: a
# background job is no group leader), so it and everything it started can be
# stopped together; standard input stays the caller's.
setsid "$@" <&0 &
command_pid=$!
trap 'house_stop "$command_pid"; wait "$command_pid"; exit 143' TERM
trap 'house_stop "$command_pid"; wait "$command_pid"; exit 130' INT
trap 'house_stop "$command_pid"; wait "$command_pid"; exit 129' HUP
wait "$command_pid"
status=$?
# Whatever the command left running in its group goes before the server does.
house_stop "$command_pid"
exit $status
