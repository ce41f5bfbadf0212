#!/usr/bin/env bash
# Runs the Windows build's tests under Wine (label windows): the cross-built
# unit test programs and the release's end-to-end runs, each in a Wine prefix
# of its own, copied from one fresh prefix made for this run. Wine gets a
# UTF-8 locale of its own, whatever the machine's. Needs an X display (the
# test command's Xvfb) and the build made by scripts/windows.sh.
#   scripts/windows-tests.sh [build folder]     (default: build-windows)
#   scripts/windows-tests.sh --bench [build folder]
#     instead runs the benchmark bench_pacing.exe under Wine: the demonstration
#     against a bare SDL 1.2 + GL loop, with their ratios (not part of the tests)
# The summary, its last line (kept in <build>/windows-summary.txt), comes from
# the list of test programs and each one's exit status, with the cases their
# reports count; a program that crashed or left no report fails it. Fails when
# any test fails.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=lib/house.sh
. "$root/scripts/lib/house.sh"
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

work=$(mktemp -d "${TMPDIR:-/tmp}/quorix-windows-tests.XXXXXX")
trap 'house_wine_stop; rm -rf "$work"' EXIT
house_signals
unset QUORIX_WINE_TEMPLATE
house_wine_prefix "$work/prefix" "$wine" || exit 1

if [ "$bench" = 1 ]; then
  WINEPATH="Z:$(sed -n 's/^QUORIX_SDL_DLL:FILEPATH=//p' "$build/CMakeCache.txt" | xargs dirname)" \
    bounded 600 "$wine" "$build/bench/bench_pacing.exe"
  exit
fi

# The template every test copies: its server gone first, so its registry is whole.
bounded 60 "$house_wineserver" -w
export QUORIX_WINE_TEMPLATE=$work/prefix

rm -f "$build"/windows-results/*.xml "$build"/windows-results/*.status
CTEST_OUTPUT_ON_FAILURE=1 bounded 2400 ctest --test-dir "$build" -j "$jobs" -L windows
status=$?

# Every test program the build lists, by its exit status, and the cases its
# report counts.
programs=$(ctest --test-dir "$build" -N -L windows_program | sed -n 's/^ *Test *#[0-9]*: *//p')
passed=0 listed=0 cases=0 failed_cases=0 broken=()
for program in $programs; do
  listed=$((listed + 1))
  report=$build/windows-results/$program.xml
  exit_status=$(cat "$build/windows-results/$program.status" 2>/dev/null || echo "did not run")
  if [ -f "$report" ]; then
    head=$(grep -m1 '<testsuites' "$report")
    tests=$(sed -n 's/.* tests="\([0-9]*\)".*/\1/p' <<<"$head")
    failures=$(sed -n 's/.* failures="\([0-9]*\)".*/\1/p' <<<"$head")
    errors=$(sed -n 's/.* errors="\([0-9]*\)".*/\1/p' <<<"$head")
    cases=$((cases + ${tests:-0}))
    failed_cases=$((failed_cases + ${failures:-0} + ${errors:-0}))
  fi
  if [ "$exit_status" = 0 ] && [ -f "$report" ]; then
    passed=$((passed + 1))
  else
    broken+=("$program (exit status: $exit_status$([ -f "$report" ] || echo ', no report'))")
  fi
done
[ "$listed" -gt 0 ] || broken+=("no test program is listed")
[ ${#broken[@]} -eq 0 ] || { status=1; printf 'Windows test program FAILED: %s\n' "${broken[@]}"; }
summary="Windows tests under Wine: $passed of $listed test programs passed ($((cases - failed_cases)) of $cases cases)"
summary+="; ctest: $([ $status = 0 ] && echo 'all passed' || echo FAILED)"
echo "$summary" | tee "$build/windows-summary.txt"
exit $status
