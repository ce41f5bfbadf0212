#!/usr/bin/env bash
# Runs one libFuzzer target for a bounded time.
#   run-fuzzer.sh <target> <seed corpus dir> <scratch corpus dir>
set -euo pipefail
target=$1 seeds=$2 scratch=$3
seconds=${QUORIX_FUZZ_SECONDS:-20}
mkdir -p "$scratch"
cd "$scratch/.."
args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$scratch")
[ -d "$seeds" ] && args+=("$seeds")
exec timeout -s KILL $((seconds + 120)) "$target" "${args[@]}"
