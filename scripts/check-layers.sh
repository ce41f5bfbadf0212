#!/usr/bin/env bash
# Checks that every #include "..." in the game's source folders runs downwards:
# a source may include headers of its own folder and of the layers beneath its
# own, as cmake/Layers.cmake lists them (the same table the build links by).
#   scripts/check-layers.sh [tree root, default: this checkout]
# Prints one line per wrong-way include, "file:line: <layer> (folder/) must not
# include "header": <layer> (folder/) is not beneath it", and exits 1 if any.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
table=$root/cmake/Layers.cmake
[ -f "$table" ] || { echo "check-layers: no layer table at $table" >&2; exit 2; }
cd "$root"

# The table as lines "layer folder-or-source uses..." (a program's name is its layer).
rows=$(awk '
  /^[ \t]*quorix_(layer|program)\(/ {
    line = $0
    sub(/^[ \t]*quorix_(layer|program)\(/, "", line)
    sub(/\).*$/, "", line)
    n = split(line, word, /[ \t]+/)
    row = word[1] " " word[2]
    uses = 0
    for (i = 3; i <= n; i++) {
      if (word[i] == "USES") { uses = 1; continue }
      if (word[i] ~ /^[A-Z_]+$/) { uses = 0; continue }
      if (uses) row = row " " word[i]
    }
    print row
  }' "$table")
[ -n "$rows" ] || { echo "check-layers: $table lists no layers" >&2; exit 2; }

folders=()
while read -r _ place _; do
  [ -d "$place" ] && folders+=("$place")
done <<<"$rows"
files=()
for folder in "${folders[@]}"; do
  # A layer's platform-specific sources (posix/, windows/, web/) belong to it too.
  for file in "$folder"/*.cpp "$folder"/*.h "$folder"/posix/*.cpp "$folder"/posix/*.h \
              "$folder"/windows/*.cpp "$folder"/windows/*.h "$folder"/web/*.cpp "$folder"/web/*.h; do
    [ -f "$file" ] && files+=("$file")
  done
done
[ ${#files[@]} -gt 0 ] || { echo "check-layers: no sources under $root" >&2; exit 2; }

# The platform parts (docs/NAMING.md): <layer>/<platform>/X.cpp is the platform
# part of <layer>/X.h, or a helper only that platform needs, with its own
# <layer>/<platform>/X.h (web/ may also take the place of posix/X.cpp, posix/X.h
# naming it); a web/ file without a header defines the browser's missing C
# functions (extern "C"). A platform header has its source beside it.
scheme_bad=0
for folder in "${folders[@]}"; do
  for platform in posix windows web; do
    for file in "$folder/$platform"/*.cpp "$folder/$platform"/*.h; do
      [ -f "$file" ] || continue
      base=$(basename "$file"); stem=${base%.*}
      if [ "${base##*.}" = h ]; then
        [ -f "$folder/$platform/$stem.cpp" ] && continue
        echo "$file: a platform header without $folder/$platform/$stem.cpp beside it"
      else
        [ -f "$folder/$stem.h" ] || [ -f "$folder/$platform/$stem.h" ] && continue
        [ "$platform" = web ] && [ -f "$folder/posix/$stem.h" ] && continue
        [ "$platform" = web ] && grep -q 'extern "C"' "$file" && continue
        echo "$file: names no header: neither $folder/$stem.h nor $folder/$platform/$stem.h"
      fi
      scheme_bad=1
    done
  done
done

# Every include line as "file<TAB>line<TAB>header", then judged against the table.
grep -n -H -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' "${files[@]}" |
  sed -E 's/^([^:]+):([0-9]+):[^"]*"([^"]+)".*$/\1\t\2\t\3/' |
  awk -F '\t' -v rows="$rows" -v tree_dirs="$(find . -mindepth 1 -maxdepth 1 -type d ! -name '.*' -printf '%f\n')" '
    BEGIN {
      nrows = split(rows, row, "\n")
      for (r = 1; r <= nrows; r++) {
        n = split(row[r], word, " ")
        layer = word[1]; place = word[2]
        if (place ~ /\.(cpp|h)$/) program_of[place] = layer
        else layer_of_folder[place] = layer
        folder_of[layer] = place
        uses[layer] = ""
        for (i = 3; i <= n; i++) uses[layer] = uses[layer] " " word[i]
      }
      # Beneath = what a layer uses, and what those use in turn.
      for (r = 1; r <= nrows; r++) {
        split(row[r], word, " ")
        collect(word[1], word[1])
      }
      ndirs = split(tree_dirs, dir, "\n")
      for (d = 1; d <= ndirs; d++) is_tree_dir[dir[d]] = 1
      bad = 0
    }
    function collect(top, layer,    list, n, i) {
      n = split(uses[layer], list, " ")
      for (i = 1; i <= n; i++) {
        if (!((top, list[i]) in beneath)) {
          beneath[top, list[i]] = 1
          collect(top, list[i])
        }
      }
    }
    # The folder a quoted include names, resolved as the compiler would: first
    # beside the including file, then from the tree root (the include path).
    function target_folder(file, header,    dir, path, parts, n, i, out, m) {
      dir = file; sub(/\/[^\/]*$/, "", dir)
      if (header !~ /\//) { sub(/\/.*$/, "", dir); return dir }
      path = header
      if (header ~ /^\.\.?\//) path = dir "/" header
      n = split(path, parts, "/"); m = 0
      for (i = 1; i <= n; i++) {
        if (parts[i] == "." || parts[i] == "") continue
        if (parts[i] == "..") { if (m > 0) m--; continue }
        out[++m] = parts[i]
      }
      return m > 1 ? out[1] : ""
    }
    function describe(layer) { return layer " (" folder_of[layer] "/)" }
    {
      file = $1; line = $2; header = $3
      own = (file in program_of) ? program_of[file] : layer_of_folder[substr(file, 1, index(file, "/") - 1)]
      folder = target_folder(file, header)
      if (folder in layer_of_folder) {
        other = layer_of_folder[folder]
        if (other == own || ((own, other) in beneath)) next
        printf "%s:%s: %s must not include \"%s\": %s is not beneath it\n", file, line, describe(own), header, describe(other)
        bad = 1
      } else if (folder in is_tree_dir) {
        printf "%s:%s: %s must not include \"%s\": %s/ is no layer of the game\n", file, line, describe(own), header, folder
        bad = 1
      }
    }
    END {
      if (bad) exit 1
      printf "layers: %d includes run downwards\n", NR
    }' || exit 1
[ "$scheme_bad" = 0 ] || exit 1
