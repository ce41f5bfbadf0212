#!/usr/bin/env bash
# The window tests' programs where no window can open (no X display to be
# reached): every test fails, with the game's line saying why SDL did not
# start, and the program ends with status 1; no frame runs without the window
# (SDL_GL_SwapBuffers crashes there).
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
        grep -q '^SDL konnte nicht initialisiert werden: ' "$out" && ! grep -q -E 'Sanitizer|runtime error' "$out"; then
        echo "ok: $name: all $ran tests failed saying why SDL did not start, status 1"
    else
        echo "FAIL: $name: status $status, $failed of $ran tests failed; its output:"
        cat "$out"
        failures=$((failures + 1))
    fi
done
[ "$failures" = 0 ]
