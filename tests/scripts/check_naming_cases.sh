#!/usr/bin/env bash
# The naming check refuses to pass when it cannot check: without clang-tidy on
# the PATH (every other tool it uses still there) and without a configured build.
# It reads the platform parts of a Windows (mingw-w64) and a web (emscripten)
# build as their compiler does: in a small source tree with one such part, a
# compile database naming the real cross compiler, a name by the rules passes
# and a wrong one fails.
#   check_naming_cases.sh <source root> <build dir>
set -uo pipefail
root=$1
build=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/quorix-naming.XXXXXX")
trap 'rm -rf "$work"' EXIT

# A PATH that holds the tools the check runs, but no clang-tidy.
mkdir -p "$work/bin" "$work/empty-build"
for tool in bash env dirname xargs grep cat wc nproc sed sort head; do
  found=$(command -v "$tool") || { echo "no $tool here"; exit 1; }
  ln -s "$found" "$work/bin/$tool"
done

failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

# naming_case <name> <PATH> <build dir> <source root> <text the output must hold>
naming_case() {
  local name=$1 path=$2 dir=$3 sources=$4 text=$5 out got
  out=$(PATH=$path "$BASH" "$root/scripts/check-naming.sh" "$dir" "$sources" 2>&1); got=$?
  if [ "$got" = 0 ]; then
    fail "$name: the check passed"; echo "$out"
  elif ! grep -q -F -- "$text" <<<"$out"; then
    fail "$name: no \"$text\" in"; echo "$out"
  else
    echo "ok   $name (status $got)"
  fi
}

naming_case "no clang-tidy on the PATH" "$work/bin" "$build" "$root" "clang-tidy not found"
naming_case "a build without compile commands" "$PATH" "$work/empty-build" "$root" "no compile_commands.json"

# cross_tree <dir> <compiler> <part> <options> <source text>: a source tree in
# <dir> with the house's .clang-tidy and one platform part <part>, and
# <dir>/build/compile_commands.json compiling it with <compiler> <options>.
cross_tree() {
  local dir=$1 compiler=$2 part=$3 options=$4 text=$5
  mkdir -p "$dir/build" "$dir/$(dirname "$part")"
  cp "$root/.clang-tidy" "$dir/"
  printf '%s\n' "$text" >"$dir/$part"
  printf '[\n{\n  "directory": "%s",\n  "command": "%s %s -std=c++17 -o part.o -c %s",\n  "file": "%s"\n}\n]\n' \
    "$dir/build" "$compiler" "$options" "$dir/$part" "$dir/$part" >"$dir/build/compile_commands.json"
}

# cross_case <name> <compiler> <part> <options> <platform header>: the part,
# which includes the platform's own header and the C++ library, passes with a
# file-static named by the rules and fails with one named otherwise.
cross_case() {
  local name=$1 compiler=$2 part=$3 options=$4 header=$5 dir out got
  if ! compiler=$(command -v "$compiler"); then
    fail "$name: no $2 here (scripts/deps.sh test installs it)"; return
  fi
  dir=$work/$name-good
  cross_tree "$dir" "$compiler" "$part" "$options" "#include <$header>
#include <string>
static std::string sPlatformName = \"$name\";
std::string PlatformName() { return sPlatformName; }"
  out=$("$BASH" "$root/scripts/check-naming.sh" "$dir/build" "$dir" 2>&1); got=$?
  if [ "$got" != 0 ] || ! grep -q -F "naming: 1 sources clean" <<<"$out"; then
    fail "$name: a part named by the rules did not pass (status $got)"; echo "$out"
  else
    echo "ok   $name: a part named by the rules passes"
  fi
  dir=$work/$name-bad
  cross_tree "$dir" "$compiler" "$part" "$options" "#include <$header>
static int platformCount = 1;
int PlatformCount() { return platformCount; }"
  naming_case "$name: a part named otherwise" "$PATH" "$dir/build" "$dir" \
    "invalid case style for global variable 'platformCount'"
}

cross_case windows x86_64-w64-mingw32-g++-posix support/windows/Part.cpp "-DUNICODE" windows.h
cross_case web em++ app/web/Part.cpp "-sUSE_SDL=1" SDL.h

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
