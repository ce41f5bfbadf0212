#!/usr/bin/env bash
# The naming check refuses to pass when it cannot check: without clang-tidy on
# the PATH (every other tool it uses still there) and without a configured build.
#   check_naming_cases.sh <source root> <build dir>
set -uo pipefail
root=$1
build=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/quorix-naming.XXXXXX")
trap 'rm -rf "$work"' EXIT

# A PATH that holds the tools the check runs, but no clang-tidy.
mkdir -p "$work/bin" "$work/empty-build"
for tool in bash env dirname xargs grep cat wc nproc; do
  found=$(command -v "$tool") || { echo "no $tool here"; exit 1; }
  ln -s "$found" "$work/bin/$tool"
done

failures=0
# naming_case <name> <PATH> <build dir> <text the output must hold>
naming_case() {
  local name=$1 path=$2 dir=$3 text=$4 out got
  out=$(PATH=$path "$BASH" "$root/scripts/check-naming.sh" "$dir" 2>&1); got=$?
  if [ "$got" = 0 ]; then
    echo "FAIL $name: the check passed"; echo "$out"; failures=$((failures + 1))
  elif ! grep -q -F -- "$text" <<<"$out"; then
    echo "FAIL $name: no \"$text\" in"; echo "$out"; failures=$((failures + 1))
  else
    echo "ok   $name (status $got)"
  fi
}

naming_case "no clang-tidy on the PATH" "$work/bin" "$build" "clang-tidy not found"
naming_case "a build without compile commands" "$PATH" "$work/empty-build" "no compile_commands.json"

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
