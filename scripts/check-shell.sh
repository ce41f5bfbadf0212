#!/usr/bin/env bash
# Runs shellcheck (Debian's package) on every shell script of the checkout:
# scripts/ (and its lib/), tests/, fuzz/, bench/, tools/ and debian/tests. A script is
# a file named *.sh or one whose first line starts a POSIX shell or bash.
# Files come from git when the tree is a checkout, else from the folders.
# Exits 77 (skipped) where shellcheck is not installed.
#   scripts/check-shell.sh [SOURCE_DIR]
set -euo pipefail
source_dir=$(cd "${1:-$(dirname "$0")/..}" && pwd)
cd "$source_dir"
command -v shellcheck >/dev/null || { echo "SKIP: shellcheck is not installed"; exit 77; }
folders=(scripts tests fuzz bench tools debian/tests)
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t candidates < <(git ls-files --cached --others --exclude-standard -- "${folders[@]}")
else
    mapfile -t candidates < <(find "${folders[@]}" -type f 2>/dev/null | sort)
fi
scripts=()
for file in "${candidates[@]}"; do
    [ -f "$file" ] || continue
    case $file in
        *.sh) scripts+=("$file") ;;
        *.* | */control) ;;
        *) head -n 1 "$file" | grep -Eq '^#! */(usr/)?bin/(env +)?(ba)?sh( |$)' && scripts+=("$file") ;;
    esac
done
[ ${#scripts[@]} -gt 0 ] || { echo "no shell scripts found in $source_dir" >&2; exit 1; }
echo "shellcheck $(shellcheck --version | sed -n 's/^version: //p') on ${#scripts[@]} scripts"
shellcheck --external-sources "${scripts[@]}"
echo "shellcheck: no finding"
