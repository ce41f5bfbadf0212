#!/usr/bin/env bash
# The window tests' programs where no window can open (an X display that
# cannot be reached, as when a loaded shared server refuses the connection):
# every test fails, saying SDL's reason, and the program ends with status 1;
# no frame runs without the window (SDL_GL_SwapBuffers crashes there).
#   frames_without_display.sh <test program>...
set -u
# shellcheck source=../../scripts/lib/house.sh
. "$(dirname "$0")/../../scripts/lib/house.sh"
house_signals
out=$(mktemp)
trap 'rm -f "$out"' EXIT
failures=0
for program in "$@"; do
    status=0
    DISPLAY='' SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy bounded 120 "$program" >"$out" 2>&1 || status=$?
    ran=$(grep -c '^\[ RUN      \]' "$out")
    failed=$(grep -c '^\[  FAILED  \] .*(' "$out")
    name=$(basename "$program")
    if [ "$status" = 1 ] && [ "$ran" -gt 0 ] && [ "$failed" = "$ran" ] &&
        grep -q 'No available video device' "$out" && ! grep -q -E 'Sanitizer|runtime error' "$out"; then
        echo "ok: $name: all $ran tests failed with SDL's reason, status 1"
    else
        echo "FAIL: $name: status $status, $failed of $ran tests failed; its output:"
        cat "$out"
        failures=$((failures + 1))
    fi
done
[ "$failures" = 0 ]
