#!/usr/bin/env bash
# scripts/check-maths-flags.sh on a made-up build: every kind of command that
# would let double arithmetic round otherwise is named, and a clean build passes.
#   tests/scripts/check_maths_flags_cases.sh <source root>
set -euo pipefail
root=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# Two stand-in compilers: one for x86-64, one for the web (no SSE flags there).
printf '#!/bin/sh\necho x86_64-linux-gnu\n' >"$dir/cc-x86"
printf '#!/bin/sh\necho wasm32-unknown-emscripten\n' >"$dir/cc-web"
chmod +x "$dir/cc-x86" "$dir/cc-web"
good="-ffp-contract=off -fno-fast-math -msse2 -mfpmath=sse"
write() { # write <build dir> <"file|compiler|flags">...
  local out=$1 first=1 file compiler flags
  shift
  mkdir -p "$out"
  {
    echo "["
    for row in "$@"; do
      IFS='|' read -r file compiler flags <<<"$row"
      [ $first = 1 ] || echo ","
      first=0
      printf '{"directory": "%s", "file": "%s", "command": "%s %s -c %s"}\n' "$dir" "$file" "$dir/$compiler" "$flags" "$file"
    done
    echo "]"
  } >"$out/compile_commands.json"
}
failures=0
expect() { # expect <status> <pattern or -> <build dir>
  local want=$1 pattern=$2 out status=0
  out=$("$root/scripts/check-maths-flags.sh" "$3" 2>&1) || status=$?
  if [ "$status" != "$want" ] || { [ "$pattern" != - ] && ! grep -q -- "$pattern" <<<"$out"; }; then
    echo "FAIL: wanted status $want and '$pattern' for $3, got $status:"
    echo "$out"
    failures=$((failures + 1))
  fi
}
write "$dir/clean" "a.cpp|cc-x86|-O2 $good" "w.cpp|cc-web|-O2 -ffp-contract=off -fno-fast-math"
expect 0 "2 of 2" "$dir/clean"
write "$dir/none" "a.cpp|cc-x86|-O2"
expect 1 "a.cpp: no -ffp-contract=off, no -fno-fast-math, no -mfpmath=sse, no -msse2" "$dir/none"
write "$dir/later" "b.cpp|cc-x86|$good -ffp-contract=fast"
expect 1 "b.cpp: no -ffp-contract=off last" "$dir/later"
write "$dir/fast" "c.cpp|cc-x86|$good -ffast-math" "d.cpp|cc-x86|-Ofast $good"
expect 1 "c.cpp: -ffast-math after -fno-fast-math" "$dir/fast"
write "$dir/x87" "e.cpp|cc-x86|$good -mfpmath=387" "f.cpp|cc-x86|$good -funsafe-math-optimizations"
expect 1 "e.cpp: -mfpmath=387" "$dir/x87"
expect 1 "f.cpp: -funsafe-math-optimizations" "$dir/x87"
write "$dir/websse" "g.cpp|cc-web|-O2"
expect 1 "g.cpp: no -ffp-contract=off, no -fno-fast-math$" "$dir/websse"
# -Ofast before -fno-fast-math is undone by it: d.cpp must not be named.
if "$root/scripts/check-maths-flags.sh" "$dir/fast" | grep -q '^.*d.cpp'; then
  echo "FAIL: -Ofast undone by a later -fno-fast-math was reported"
  failures=$((failures + 1))
fi
[ "$failures" = 0 ] && echo "check-maths-flags: all cases behave"
[ "$failures" = 0 ]
