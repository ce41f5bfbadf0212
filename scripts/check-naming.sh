#!/usr/bin/env bash
# Checks the naming rules of docs/NAMING.md with clang-tidy over the game's
# sources, its tools and its tests. Without clang-tidy the check fails: a
# naming check that cannot run has checked nothing.
#   scripts/check-naming.sh <build dir with compile_commands.json>
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cd "$root"
if ! command -v clang-tidy >/dev/null 2>&1; then
  echo "naming: clang-tidy not found on PATH (scripts/deps.sh test installs it): nothing was checked" >&2
  exit 1
fi
if [ ! -f "$build/compile_commands.json" ]; then
  echo "naming: no compile_commands.json in $build: configure the build first" >&2
  exit 1
fi
shopt -s nullglob
# Every platform folder (posix/, windows/, web/) and every platform's tests are
# checked where the build compiles them: clang-tidy needs the platform's own
# compile commands, so a Windows or web build directory checks its platform's parts.
built_files=()
for file in */posix/*.cpp */windows/*.cpp */web/*.cpp tests/*/*.cpp; do
  case $file in bench/* | tools/*) continue ;; esac
  if grep -q -F "\"$root/$file\"" "$build/compile_commands.json"; then
    built_files+=("$file")
  fi
done
sources=$(printf '%s\n' app/*.cpp pads/*.cpp game/*.cpp shapes/*.cpp units/*.cpp sound/*.cpp graphics/*.cpp picture/*.cpp support/*.cpp \
  tools/*/*.cpp "${built_files[@]}" | sort -u)
printf '%s\n' "$sources" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2>&1 |
  grep -v -E '^[0-9]+ warnings? generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter|^$' >"$build/naming.log" || true
if grep -q -E '(warning|error):' "$build/naming.log"; then
  cat "$build/naming.log"
  exit 1
fi
echo "naming: $(printf '%s\n' "$sources" | wc -l) sources clean"
