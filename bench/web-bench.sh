#!/usr/bin/env bash
# The page's benchmark: the game's demonstration (the title state) against a bare
# SDL 1.2 + GL loop, both built by the web build and run one after the other in
# headless Chromium, SECONDS each (default 30, at least 30 for a figure to quote):
# passes per second, passes more than 5 ms late and the longest gap between two
# passes, the work of a pass, the CPU time Chromium's GPU process (the software
# rasteriser) and the page's process spent per pass, the WebGL calls of a pass;
# and the site's download size, plain and gzipped.
#   bench/web-bench.sh [--busy] [SECONDS]
# --busy keeps the first processor this script may run on busy all the while
# (a spinning shell pinned there): the page beside another program. Run it
# pinned, for example: taskset -c 0,1 bench/web-bench.sh --busy
# Builds with scripts/web.sh (QUORIX_WEB_BUILD, default build-web), then adds the
# bare loop (bench/web/) to that build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=../scripts/lib/house.sh
. "$root/scripts/lib/house.sh"
busy=0
if [ "${1:-}" = --busy ]; then
  busy=1
  shift
fi
seconds=${1:-30}
build=${QUORIX_WEB_BUILD:-$root/build-web}
export QUORIX_WEB_BUILD=$build
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs

zip=$("$root/scripts/web.sh" | tail -n 1)
site=${zip%.zip}
[ -f "$site/index.html" ] || { echo "no site at $site" >&2; exit 1; }
cmake -S "$root" -B "$build" -DQUORIX_BENCH=ON >/dev/null
cmake --build "$build" --target bench_web_loop >&2

spinner=
bench=
# shellcheck disable=SC2317 # the EXIT trap calls it
cleanup() {
  [ -z "$bench" ] || kill -TERM "$bench" 2>/dev/null || true
  [ -z "$bench" ] || wait "$bench" 2>/dev/null || true
  [ -z "$spinner" ] || house_stop "$spinner"
}
trap cleanup EXIT
house_signals
if [ "$busy" = 1 ]; then
  cpus=$(taskset -pc $$ | sed 's/.*: *//')
  first=${cpus%%[,-]*}
  setsid taskset -c "$first" sh -c 'while :; do :; done' &
  spinner=$!
  echo "processors $cpus, processor $first kept busy" >&2
fi
# web_bench.py stops its browser and server on TERM; a TERM or INT here is passed on to it.
timeout -k 10 $((seconds * 2 + 180)) /usr/bin/python3 "$root/bench/web/web_bench.py" \
  "$site" "$build/bench/web" "$seconds" &
bench=$!
status=0
wait "$bench" || status=$?
bench=
exit "$status"
