#!/usr/bin/env bash
# The constants block of support/CExactMath.cpp is exactly what
# tools/exactmath/make_constants.py prints (regenerated here, then compared).
#   tests/support/exactmath_constants.sh <source root>
set -euo pipefail
root=$1
source=$root/support/CExactMath.cpp
generated=$(python3 "$root/tools/exactmath/make_constants.py")
first=$(head -n 1 <<<"$generated")
lines=$(wc -l <<<"$generated")
start=$(grep -n -F -x -- "$first" "$source" | cut -d: -f1 || true)
[ -n "$start" ] || { echo "exactmath_constants: no generated block in $source" >&2; exit 1; }
if ! diff <(tail -n "+$start" "$source" | head -n "$lines") <(printf '%s\n' "$generated"); then
  echo "exactmath_constants: $source differs from make_constants.py (lines above)" >&2
  exit 1
fi
echo "exactmath_constants: $lines lines as generated"
