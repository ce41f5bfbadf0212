#!/usr/bin/env bash
# Builds the score table server (incrementally) and serves a whole QUORIX site
# on http://localhost:PORT/ (default 8080): the table, the API and, when the
# web build is there or can be made (emscripten installed), the game's page.
# The table is SQLite in the player's data folder,
# ${XDG_DATA_HOME:-~/.local/share}/quorix/server/scores.sqlite.
#   scripts/serve.sh [PORT] [more quorix-server options...]
#   QUORIX_SERVE_BUILD   the server's build folder (default: build-serve)
#   QUORIX_WEB_BUILD     the web build's folder (default: build-web, as scripts/web.sh)
# The server prints the address it serves; INT or TERM ends it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
port=8080
case ${1:-} in [0-9]*) port=$1; shift ;; esac
build=${QUORIX_SERVE_BUILD:-$root/build-serve}
web=${QUORIX_WEB_BUILD:-$root/build-web}

"$root/scripts/deps.sh" server
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORIX_TESTS=OFF -DQUORIX_BENCH=OFF >/dev/null
cmake --build "$build" --target quorix-server quorix-verify -j "$(nproc)" >&2

site=()
if [ ! -f "$web/zip-path.txt" ] && command -v emcc >/dev/null 2>&1; then
  "$root/scripts/web.sh" >&2 || echo "serve: the web build failed: serving the table alone" >&2
fi
if [ -f "$web/zip-path.txt" ]; then
  site=(--site "$(sed 's/\.zip$//' "$web/zip-path.txt")")
else
  echo "serve: no web build (scripts/web.sh makes it): serving the table alone" >&2
fi

case ${XDG_DATA_HOME:-} in /*) data=$XDG_DATA_HOME ;; *) data=$HOME/.local/share ;; esac
state=$data/quorix/server
mkdir -p "$state"
exec "$build/quorix-server" --listen "127.0.0.1:$port" --state "$state" --data "$root" "${site[@]}" "$@"
