#!/usr/bin/env bash
# Builds QUORIX (incrementally) and starts it from the repository, whose files/
# holds the game's data. Options pass through, e.g. scripts/play.sh -w1024x768
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" play
cmake -S "$root" -B "$root/build-play" -DCMAKE_BUILD_TYPE=Release \
  -DQUORIX_TESTS=OFF -DQUORIX_BENCH=OFF -DQUORIX_SERVER=OFF >/dev/null
cmake --build "$root/build-play" --target quorix -j "$(nproc)"
cd "$root"
exec "$root/build-play/quorix" "$@"
