#!/usr/bin/env bash
# Checks the naming rules of docs/NAMING.md with clang-tidy over the game's
# sources, its tools and its tests. Without clang-tidy the check fails: a
# naming check that cannot run has checked nothing. Given a Windows (mingw-w64)
# or web (emscripten) build, it checks the platform parts that build compiles.
#   scripts/check-naming.sh <build dir with compile_commands.json> [source root]
set -euo pipefail
root=$(cd "${2:-$(dirname "$0")/..}" && pwd)
build=$(cd "${1:-$root/build}" && pwd)
cd "$root"
if ! command -v clang-tidy >/dev/null 2>&1 || ! command -v run-clang-tidy >/dev/null 2>&1; then
  echo "naming: clang-tidy or run-clang-tidy not found on PATH (scripts/deps.sh test installs them): nothing was checked" >&2
  exit 1
fi
if [ ! -f "$build/compile_commands.json" ]; then
  echo "naming: no compile_commands.json in $build: configure the build first" >&2
  exit 1
fi

# system_includes COMPILER [OPTION...]: the folders COMPILER searches for <...>
# headers with the build's OPTIONs, without its own built-in ones (clang-tidy
# brings clang's).
system_includes() {
  echo | "$@" -x c++ -E -v - 2>&1 |
    sed -n '/<\.\.\.> search starts here/,/^End of search list/{s/^ //p}' |
    grep -v -E '/lib/gcc/[^/]+/[^/]+/include(-fixed)?$|/lib/clang/'
}

# cross_database COMPILER: a copy of the build's compile commands that
# clang-tidy can read: clang++ for COMPILER's target with COMPILER's system
# headers in place of COMPILER, emscripten's -s settings left out. Prints the
# copy's folder.
cross_database() {
  local compiler=$1 target settings=() includes=() dir
  target=$("$compiler" -dumpmachine)
  # emscripten's settings choose headers too (-sUSE_SDL=1 puts its SDL first).
  mapfile -t settings < <(grep -o -E ' -s[A-Z_]+(=[^ "]*)?' "$build/compile_commands.json" | sort -u)
  mapfile -t includes < <(system_includes "$compiler" "${settings[@]# }")
  [ ${#includes[@]} -gt 0 ] || { echo "naming: $compiler lists no system headers" >&2; return 1; }
  dir=$build/naming-database
  mkdir -p "$dir"
  sed -E -e "s|\"command\": \"[^ ]+ |\"command\": \"clang++ --target=$target${includes[*]/#/ -isystem } |" \
    -e 's/ -s[A-Z_]+(=[^ "]*)?//g' "$build/compile_commands.json" >"$dir/compile_commands.json"
  echo "$dir"
}

shopt -s nullglob
# Every platform folder (posix/, windows/, web/) and every platform's tests are
# checked where the build compiles them: clang-tidy needs the platform's own
# compile commands. A Windows or web build checks only its platform's parts:
# the rest is the same source the Linux build checks.
compiler=$(sed -n -E 's/^ *"command": "([^ ]+) .*/\1/p' "$build/compile_commands.json" | head -n 1)
database=$build
candidates=(*/posix/*.cpp */windows/*.cpp */web/*.cpp tests/*/*.cpp)
common=(app/*.cpp pads/*.cpp game/*.cpp shapes/*.cpp units/*.cpp sound/*.cpp graphics/*.cpp picture/*.cpp support/*.cpp tools/*/*.cpp)
case ${compiler##*/} in
  *mingw32-g++* | em++)
    export NODE_PATH=${NODE_PATH:-/usr/share/nodejs} # em++ needs Debian's node modules
    database=$(cross_database "$compiler")
    candidates=(*/windows/*.cpp */web/*.cpp)
    common=()
    ;;
esac
built_files=()
for file in "${candidates[@]}"; do
  case $file in bench/* | tools/*) continue ;; esac
  if grep -q -F "\"$root/$file\"" "$build/compile_commands.json"; then
    built_files+=("$file")
  fi
done
sources=$(printf '%s\n' "${common[@]}" "${built_files[@]}" | sed '/^$/d' | sort -u)
if [ -z "$sources" ]; then
  echo "naming: $build compiles none of the sources this check reads" >&2
  exit 1
fi
# run-clang-tidy runs clang-tidy on the database's entries its patterns name
# (each source exactly), QUORIX_JOBS at a time (default: every core).
mapfile -t patterns < <(printf '%s\n' "$sources" | sed -e 's/[.+]/\\&/g' -e "s|^|^$root/|" -e 's|$|$|')
run-clang-tidy -p "$database" -j "${QUORIX_JOBS:-$(nproc)}" -quiet "${patterns[@]}" >"$build/naming.log" 2>&1 || true
if grep -q -E '(warning|error):' "$build/naming.log"; then
  cat "$build/naming.log"
  exit 1
fi
# It names each file it ran clang-tidy on (in its command line, which newer
# releases put behind a progress count): every source, or the check failed.
unchecked=()
while IFS= read -r file; do
  grep -q -E "clang-tidy[^ ]* .* $root/$(printf '%s' "$file" | sed 's/[.+]/\\&/g')\$" "$build/naming.log" ||
    unchecked+=("$file")
done <<<"$sources"
if [ ${#unchecked[@]} -ne 0 ]; then
  cat "$build/naming.log"
  echo "naming: clang-tidy did not run on ${#unchecked[@]} of $(printf '%s\n' "$sources" | wc -l) sources: ${unchecked[*]}" >&2
  exit 1
fi
echo "naming: $(printf '%s\n' "$sources" | wc -l) sources clean"
