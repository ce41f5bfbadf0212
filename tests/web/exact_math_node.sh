#!/usr/bin/env bash
# The exact maths gives in WebAssembly the very bits MPFR says are right: builds
# tests/web/ExactMathNode.cpp with support/CExactMath.cpp by em++ (the maths flags
# of cmake/Maths.cmake), runs it on node and compares its digests with those of
# exactcheck digest. Skipped (77) without em++ or node.
#   tests/web/exact_math_node.sh <source root> <exactcheck> <work folder>
set -euo pipefail
root=$1 exactcheck=$2 work=$3
if ! command -v em++ >/dev/null 2>&1 || ! command -v node >/dev/null 2>&1; then
  echo "no em++ or node: skipped"
  exit 77
fi
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
mkdir -p "$work"
timeout 300 em++ -std=c++17 -O2 -ffp-contract=off -fno-fast-math -sSINGLE_FILE=1 -sENVIRONMENT=node -I"$root" \
  "$root/tests/web/ExactMathNode.cpp" "$root/support/CExactMath.cpp" -o "$work/exact_math_node.js"
timeout 120 node "$work/exact_math_node.js" >"$work/web.txt"
timeout 120 "$exactcheck" digest | grep ' digest ' >"$work/mpfr.txt"
if ! diff "$work/mpfr.txt" "$work/web.txt"; then
  echo "exact_math_node: WebAssembly's results differ from the correctly rounded ones (above: < MPFR, > ours)" >&2
  exit 1
fi
cat "$work/web.txt"
