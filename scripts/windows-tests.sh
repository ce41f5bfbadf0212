#!/usr/bin/env bash
# Runs the Windows build's tests under Wine (label windows): the cross-built
# unit test programs in one fresh Wine prefix made for this run, and the
# release's end-to-end runs (each makes its own prefix). Needs an X display
# (the test command's Xvfb) and the build made by scripts/windows.sh.
#   scripts/windows-tests.sh [build folder]     (default: build-windows)
#   scripts/windows-tests.sh --bench [build folder]
#     instead runs the benchmark bench_pacing.exe under Wine: the demonstration
#     against a bare SDL 1.2 + GL loop, with their ratios (not part of the tests)
# Prints how many test cases passed; the last line is that summary, and
# <build>/windows-summary.txt keeps it. Fails when any test fails.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench=0
if [ "${1:-}" = --bench ]; then
  bench=1
  shift
fi
build=${1:-$root/build-windows}
jobs=${QUORIX_JOBS:-$(nproc)}
[ -f "$build/CTestTestfile.cmake" ] || { echo "no Windows build in $build (scripts/windows.sh makes it)" >&2; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "no X display" >&2; exit 1; }
wine=$(sed -n 's/^QUORIX_WINE:FILEPATH=//p' "$build/CMakeCache.txt")
[ -x "$wine" ] || { echo "Wine is missing (scripts/deps.sh test installs it)" >&2; exit 1; }
wineserver=$(dirname "$wine")/wineserver
command -v "$wineserver" >/dev/null || wineserver=wineserver

prefix=$(mktemp -d)
unset SDL_VIDEODRIVER # SDL for Windows has its own video driver, not X11's
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" SDL_AUDIODRIVER=dummy
cleanup() { timeout -s KILL 30 "$wineserver" -k 2>/dev/null; rm -rf "$prefix"; }
trap cleanup EXIT
timeout -s KILL 180 "$wine" wineboot -i >"$build/wineboot.log" 2>&1 ||
  { cat "$build/wineboot.log"; echo "wineboot -i failed" >&2; exit 1; }

if [ "$bench" = 1 ]; then
  WINEPATH="Z:$(sed -n 's/^QUORIX_SDL_DLL:FILEPATH=//p' "$build/CMakeCache.txt" | xargs dirname)" \
    timeout -s KILL 600 "$wine" "$build/bench/bench_pacing.exe"
  exit
fi

rm -f "$build"/windows-results/*.xml
CTEST_OUTPUT_ON_FAILURE=1 ctest --test-dir "$build" -j "$jobs" -L windows
status=$?

# The cases the test programs ran (their XML reports) and the release runs.
cases=0 failed_cases=0
for report in "$build"/windows-results/*.xml; do
  [ -f "$report" ] || continue
  head=$(grep -m1 '<testsuites' "$report")
  tests=$(sed -n 's/.* tests="\([0-9]*\)".*/\1/p' <<<"$head")
  failures=$(sed -n 's/.* failures="\([0-9]*\)".*/\1/p' <<<"$head")
  errors=$(sed -n 's/.* errors="\([0-9]*\)".*/\1/p' <<<"$head")
  cases=$((cases + ${tests:-0}))
  failed_cases=$((failed_cases + ${failures:-0} + ${errors:-0}))
done
programs=$(ls "$build"/windows-results/*.xml 2>/dev/null | wc -l)
summary="Windows tests under Wine: $((cases - failed_cases)) of $cases cases passed in $programs test programs"
summary+="; ctest: $([ $status = 0 ] && echo 'all passed' || echo FAILED)"
echo "$summary" | tee "$build/windows-summary.txt"
exit $status
