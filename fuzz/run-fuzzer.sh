#!/usr/bin/env bash
# Runs one libFuzzer target for a bounded time.
#   run-fuzzer.sh <target> <seed corpus dir> <scratch corpus dir>
# The fuzzer's own output comes first; the last line gives the rate reached,
#   fuzz rate: <target> <n> exec/s (<inputs> inputs in <seconds> s)
# and the same line is left in <target>.rate beside the scratch corpus, for the
# test command's summary.
set -euo pipefail
# shellcheck source=../scripts/lib/house.sh
. "$(dirname "$0")/../scripts/lib/house.sh"
target=$1 seeds=$2 scratch=$3
seconds=${QUORIX_FUZZ_SECONDS:-20}
name=$(basename "$target")
mkdir -p "$scratch"
cd "$scratch/.."
log=$name.log
rate_file=$name.rate
rm -f "$rate_file"
args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$scratch")
[ -d "$seeds" ] && args+=("$seeds")
status=0
timeout -k "$house_grace" $((seconds + 120)) "$target" "${args[@]}" >"$log" 2>&1 || status=$?
cat "$log"
stat() { sed -n "s/^stat::$1: *\([0-9][0-9]*\)$/\1/p" "$log" | tail -n 1; }
rate=$(stat average_exec_per_sec)
inputs=$(stat number_of_executed_units)
line="fuzz rate: $name ${rate:-?} exec/s (${inputs:-?} inputs in $seconds s)"
[ "$status" -eq 0 ] || line="$line, FAILED with status $status"
echo "$line" | tee "$rate_file"
exit "$status"
