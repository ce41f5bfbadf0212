#!/usr/bin/env bash
# Builds every flavour of QUORIX (incrementally) and runs every test:
#   build/       plain build: unit, GL, end-to-end, naming and data-regeneration tests,
#                and the Debian package (built with its own tests, linted, installed, purged)
#   build-asan/  AddressSanitizer + UndefinedBehaviorSanitizer: all tests plus the soak
#   build-tsan/  ThreadSanitizer: the tests labelled tsan (the audio callback thread)
#   build-fuzz/  clang + libFuzzer: each fuzz target for a bounded time
#   build-windows/ the Windows release (scripts/windows.sh), its platform parts' names
#                and its tests under Wine
#   build-web/   the web release (scripts/web.sh), its platform parts' names, and its
#                site, which the plain tests labelled web open
# Every flavour's compile commands are checked to keep IEEE double arithmetic
# (scripts/check-maths-flags.sh; the plain build's own ctest does it there).
# Starts its own Xvfb when there is no display. Ends with ctest's summary.
#   QUORIX_FUZZ_SECONDS (default 20) bounds each fuzz run; QUORIX_JOBS the parallelism.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root" || exit 1

if [ "${QUORIX_INSIDE_XVFB:-0}" != 1 ]; then
  "$root/scripts/deps.sh" test || exit 1
  export QUORIX_INSIDE_XVFB=1
  export QUORIX_FORCE_XVFB=${QUORIX_FORCE_XVFB:-0}
  exec "$root/scripts/with-xvfb.sh" "$0" "$@"
fi

jobs=${QUORIX_JOBS:-$(nproc)}
export QUORIX_FUZZ_SECONDS=${QUORIX_FUZZ_SECONDS:-20}
export SDL_VIDEODRIVER=x11
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export CTEST_OUTPUT_ON_FAILURE=1

failed=()
step() { echo; echo "=== $*"; }

# configure_and_build <dir> <build target> <cmake options...>
# The configure output goes to <dir>/configure.log, shown only when it fails.
configure_and_build() {
  local dir=$1 target=$2; shift 2
  mkdir -p "$root/$dir"
  cmake -S "$root" -B "$root/$dir" "$@" >"$root/$dir/configure.log" 2>&1 ||
    { cat "$root/$dir/configure.log"; return 1; }
  cmake --build "$root/$dir" -j "$jobs" --target "$target"
}

# Sanitizer runtime settings (suppressions only for what comes from X11, Mesa or SDL).
asan_env=(
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:strict_string_checks=1"
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
)
tsan_env=(TSAN_OPTIONS="suppressions=$root/scripts/tsan.supp:halt_on_error=1:second_deadlock_stack=1")

step "plain build"
if configure_and_build build all -DCMAKE_BUILD_TYPE=RelWithDebInfo; then plain_ok=1; else plain_ok=0; failed+=("plain build"); fi

# maths_flags <dir> <name>: the build's compile commands keep IEEE double arithmetic.
maths_flags() { "$root/scripts/check-maths-flags.sh" "$root/$1" || failed+=("$2 maths flags"); }

step "fuzz build (clang, libFuzzer)"
if CC=clang CXX=clang++ configure_and_build build-fuzz quorix_fuzz_targets -DQUORIX_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo; then
  maths_flags build-fuzz fuzz
  step "fuzz runs (${QUORIX_FUZZ_SECONDS} s each)"
  env "${asan_env[@]}" ctest --test-dir build-fuzz -j "$jobs" || failed+=("fuzz")
  cat "$root"/build-fuzz/fuzz/*.rate 2>/dev/null # inputs per second each target reached
else
  failed+=("fuzz build")
fi

step "ThreadSanitizer build"
if configure_and_build build-tsan quorix_tsan_tests -DQUORIX_SANITIZE=thread -DQUORIX_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo; then
  maths_flags build-tsan tsan
  env "${tsan_env[@]}" LP_NUM_THREADS=0 ctest --test-dir build-tsan -j "$jobs" -L tsan || failed+=("tsan tests")
else
  failed+=("tsan build")
fi

step "AddressSanitizer + UndefinedBehaviorSanitizer build"
if configure_and_build build-asan all -DQUORIX_SANITIZE=address -DQUORIX_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo; then
  maths_flags build-asan asan
  env "${asan_env[@]}" ctest --test-dir build-asan -j "$jobs" -LE fakepad || failed+=("asan tests")
else
  failed+=("asan build")
fi

step "Windows build (mingw-w64) and its tests under Wine"
mkdir -p "$root/build-windows" && rm -f "$root/build-windows/windows-summary.txt"
if QUORIX_JOBS=$jobs "$root/scripts/windows.sh" >"$root/build-windows/windows.log" 2>&1; then
  "$root/scripts/check-naming.sh" "$root/build-windows" || failed+=("windows naming")
  maths_flags build-windows windows
  QUORIX_JOBS=$jobs "$root/scripts/windows-tests.sh" "$root/build-windows" || failed+=("windows tests")
else
  tail -n 40 "$root/build-windows/windows.log"
  failed+=("windows build")
fi

step "Web build (emscripten)"
mkdir -p "$root/build-web"
if QUORIX_JOBS=$jobs "$root/scripts/web.sh" >"$root/build-web/web.log" 2>&1; then
  "$root/scripts/check-naming.sh" "$root/build-web" || failed+=("web naming")
  maths_flags build-web web
else
  tail -n 40 "$root/build-web/web.log"
  failed+=("web build")
fi

step "plain tests"
if [ ${#failed[@]} -ne 0 ]; then
  echo "Earlier steps FAILED: ${failed[*]}"
else
  echo "Fuzz, ThreadSanitizer and AddressSanitizer steps passed."
fi
if [ "$plain_ok" = 1 ]; then
  ctest --test-dir build -j "$jobs" -LE 'soak|fakepad' || failed+=("plain tests")
fi
cat "$root/build-windows/windows-summary.txt" 2>/dev/null || echo "Windows tests under Wine: none ran (build failed)"
[ ${#failed[@]} -eq 0 ]
