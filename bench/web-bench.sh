#!/usr/bin/env bash
# The page's benchmark: the game's demonstration (the title state) against a bare
# SDL 1.2 + GL loop, both built by the web build and run one after the other in
# headless Chromium, SECONDS each (default 30, at least 30 for a figure to quote):
# passes per second and the work of a pass, as ratios, and the site's download
# size, plain and gzipped.
#   bench/web-bench.sh [SECONDS]
# Builds with scripts/web.sh (QUORIX_WEB_BUILD, default build-web), then adds the
# bare loop (bench/web/) to that build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
build=${QUORIX_WEB_BUILD:-$root/build-web}
export QUORIX_WEB_BUILD=$build
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs

zip=$("$root/scripts/web.sh" | tail -n 1)
site=${zip%.zip}
[ -f "$site/index.html" ] || { echo "no site at $site" >&2; exit 1; }
cmake -S "$root" -B "$build" -DQUORIX_BENCH=ON >/dev/null
cmake --build "$build" --target bench_web_loop >&2
# web_bench.py stops its browser and server on TERM; a TERM or INT here is passed on to it.
timeout -k 10 $((seconds * 2 + 180)) /usr/bin/python3 "$root/bench/web/web_bench.py" \
  "$site" "$build/bench/web" "$seconds" &
bench=$!
trap 'kill -TERM "$bench" 2>/dev/null' TERM INT
wait "$bench" || { status=$?; wait "$bench" 2>/dev/null; exit "$status"; }
