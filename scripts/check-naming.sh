#!/usr/bin/env bash
# Checks the naming rules of docs/NAMING.md with clang-tidy over the game's sources.
#   scripts/check-naming.sh <build dir with compile_commands.json>
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cd "$root"
shopt -s nullglob
sources=$(printf '%s\n' app/*.cpp game/*.cpp shapes/*.cpp units/*.cpp sound/*.cpp graphics/*.cpp picture/*.cpp support/*.cpp)
printf '%s\n' $sources | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2>&1 |
  grep -v -E '^[0-9]+ warnings? generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter|^$' >"$build/naming.log" || true
if grep -q -E '(warning|error):' "$build/naming.log"; then
  cat "$build/naming.log"
  exit 1
fi
echo "naming: $(printf '%s\n' $sources | wc -l) sources clean"
