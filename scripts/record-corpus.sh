#!/usr/bin/env bash
# Records the replay corpus (tests/replays/) anew: real games of two minutes or
# more (one- and two-player), played by tools/corpus/record_corpus.py, which
# watches the window and aims, with keys, the mouse and a pad (the page's in
# the browser, elsewhere the FUSE pad of tools/fakepad, which SDL and Wine open
# through SDL_JOYSTICK_DEVICE: it needs /dev/fuse and libfuse3-dev, here and in
# the Debian 13 root, and Wine's winebus reads it through libsdl2-2.0-0), on
# every platform the game ships for, at once:
#   Debian 12   this machine's plain build (build/), in Xvfb
#   Debian 13   a fresh root (scripts/try-debian.sh), the game built and played there
#   Windows     the release zip (build-windows/, scripts/windows.sh) under Wine in Xvfb
#   browser     the site (build-web/, scripts/web.sh) in headless Chromium
# Between them the games end each way a game ends. Each replay is kept with
# the -verify line of the platform that recorded it, and README.md lists them.
# Needs root (the Debian 13 root) and the network for a new root's packages;
# takes about twenty minutes. Not part of the test command.
#   scripts/record-corpus.sh [-r ROOT] [-o OUT]
#     -r ROOT   the Debian 13 root, made if missing and kept (default
#               /var/tmp/quorix-corpus-trixie); the branch's committed tip is played there
#     -o OUT    the corpus folder (default tests/replays); its replays,
#               verdicts and README.md are replaced, nothing else in it is touched
set -euo pipefail
root_dir=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=lib/house.sh
. "$root_dir/scripts/lib/house.sh"
trixie=/var/tmp/quorix-corpus-trixie
out=$root_dir/tests/replays
while getopts 'r:o:h' option; do
  case $option in
    r) trixie=$OPTARG ;;
    o) out=$OPTARG ;;
    *) sed -n '2,/^set -euo/{/^#/s/^# \{0,1\}//p}' "$0" >&2; exit 2 ;;
  esac
done
jobs=${QUORIX_JOBS:-4}
recorder=$root_dir/tools/corpus/record_corpus.py
# The games of each platform, PLAYERS:ENDING (tools/corpus/record_corpus.py).
debian12_games=(1:bait 2:leave 1:leave:pad 2:bait:pad)
debian13_games=(1:close 2:next 1:next:pad 2:close:pad)
wine_games=(1:next 2:close 1:close:pad 2:leave:pad)
web_games=(1:leave 2:bait)

stage=$(mktemp -d "${TMPDIR:-/tmp}/quorix-corpus.XXXXXX")
pids=()
# shellcheck disable=SC2317 # the EXIT trap calls it
keep_stage=0
cleanup() {
  [ ${#pids[@]} -eq 0 ] || house_stop "${pids[@]}"
  [ "$keep_stage" = 1 ] || rm -rf "$stage"
}
trap cleanup EXIT
house_signals

echo "=== builds"
cmake -S "$root_dir" -B "$root_dir/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$stage/configure.log" 2>&1 ||
  { cat "$stage/configure.log"; exit 1; }
cmake --build "$root_dir/build" -j "$jobs" --target quorix quorix-fakepad
export QUORIX_FAKEPAD=$root_dir/build/tools/fakepad/quorix-fakepad
QUORIX_JOBS=$jobs "$root_dir/scripts/windows.sh" >"$stage/windows.log" 2>&1 || { tail -n 30 "$stage/windows.log"; exit 1; }
QUORIX_JOBS=$jobs "$root_dir/scripts/web.sh" >"$stage/web.log" 2>&1 || { tail -n 30 "$stage/web.log"; exit 1; }
version=$(house_version "$root_dir")

echo "=== recording on Debian 12, under Wine, in the browser and in a Debian 13 root"
mkdir -p "$stage/recorded"
bounded 3600 /usr/bin/python3 "$recorder" "$stage/recorded" debian12 "$root_dir/build/quorix" "${debian12_games[@]}" \
  >"$stage/debian12.log" 2>&1 &
pids+=($!)
bounded 3600 /usr/bin/python3 "$recorder" "$stage/recorded" wine \
  "$root_dir/build-windows/release/quorix-$version-windows-x64.zip" "${wine_games[@]}" >"$stage/wine.log" 2>&1 &
pids+=($!)
bounded 3600 /usr/bin/python3 "$recorder" "$stage/recorded" web "$root_dir/build-web/quorix-$version-web" \
  "${web_games[@]}" >"$stage/web-record.log" 2>&1 &
pids+=($!)
# In the root: the game and the fake pad alone built (the test command is not
# needed to play), then played; the replays come out through the root's folder.
# The root's own small /dev lacks the FUSE device a real machine has: it gets one.
# shellcheck disable=SC2016 # expanded in the root
trixie_command='{ [ -e /dev/fuse ] || mknod -m 666 /dev/fuse c 10 229; } &&
  cmake -S . -B build-corpus -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORIX_TESTS=OFF -DQUORIX_BENCH=OFF >/dev/null &&
  cmake --build build-corpus -j '"$jobs"' --target quorix quorix-fakepad >/dev/null &&
  rm -rf recorded && QUORIX_FAKEPAD=$PWD/build-corpus/tools/fakepad/quorix-fakepad \
  python3 tools/corpus/record_corpus.py recorded debian13 build-corpus/quorix "$@"'
bounded 5400 "$root_dir/scripts/try-debian.sh" -r "$trixie" -k \
  -p 'scripts/deps.sh play && apt-get install -y -qq --no-install-recommends xvfb xauth xdotool x11-utils python3 procps fuse3 libfuse3-dev pkgconf >/dev/null' \
  trixie sh -c "$trixie_command" sh "${debian13_games[@]}" >"$stage/debian13.log" 2>&1 &
pids+=($!)
status=0
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done
pids=()
cp "$trixie/root/quorix/recorded/"* "$stage/recorded/" 2>/dev/null || true
for platform in debian12 wine web-record debian13; do
  echo "--- $platform"
  grep -E '^record: ' "$stage/$platform.log"
  grep -q -E '^Traceback|Error' "$stage/$platform.log" && tail -n 20 "$stage/$platform.log"
done
if [ "$status" != 0 ]; then
  keep_stage=1
  echo "a recording failed: the corpus is left as it was; what was recorded is in $stage/recorded"
  exit 1
fi

echo "=== the corpus in $out"
mkdir -p "$out"
rm -f "$out"/*.qrp "$out"/*.verify
cp "$stage/recorded/"*.qrp "$stage/recorded/"*.verify "$out/"
{
  cat <<'EOF'
# The replay corpus

Real games recorded on each platform QUORIX ships for, by
`scripts/record-corpus.sh` (which plays them with `tools/corpus/record_corpus.py`),
each kept with the `-verify` lines of the platform that recorded it
(`NAME.verify`). Every game is played until it has lasted two minutes (6000
frames) or more before its ending (124 s of its own frames): the
recorder's player reads the window's picture (the ships, the bait and the
enemies by their colours), turns each ship toward its nearest threat - an
enemy carrying bait off first - and fires. A game ended by 1 is followed by
the next game, begun amid it, played 10 s and left (`*-amid-leave`): those two
are short on purpose, to show a game that begins amid another. The test
command verifies every one of them with the Linux
build (`replays_corpus`), the Windows build under Wine (`windows_corpus`) and
the page in headless Chromium (`web_replays_corpus`): a replay that parts, or a
verdict that differs, fails. Pads: the browser's games use the page's pad
(through a fake `navigator.getGamepads`); the games named `*-pad-*` on Debian
12, Debian 13 and under Wine use the fake pad of `tools/fakepad` (a FUSE file
that answers as the kernel's event device of an xpad-like pad; SDL 1.2, SDL 2
under the compatibility layer and Wine's SDL 2 open it through
`SDL_JOYSTICK_DEVICE`), since this machine's kernel has neither uinput nor the
joystick device to make a real virtual pad.

| File | Recorded on | Players | Length | Inputs sent | Ending |
|---|---|---|---|---|---|
EOF
  cat "$stage/recorded/"*.line
} >"$out/README.md"
ls -l "$out"
