#!/usr/bin/env bash
# Every replay of the corpus verifies with the verdict kept beside it:
#   verify_corpus.sh <corpus folder> <game files folder|-> <program> [word...]
# runs "<program> [word...] -verify FOLDER/NAME.qrp" on a copy of each replay
# in a scratch folder (its full path: the Windows build under Wine reads it
# through Wine's Z: drive), there, with the game's files/ linked into it ('-'
# for a program that finds its own, as the Windows build does beside itself)
# and compares the line it prints (carriage returns dropped) with
# NAME.verify, and its exit status with 0. Fails on any mismatch, on a replay
# without its verdict or without its line in the corpus's README.md, on a
# verdict without its replay, and on an empty corpus. Each run is bounded.
set -u
# shellcheck source=../../scripts/lib/house.sh
. "$(dirname "$0")/../../scripts/lib/house.sh"
[ $# -ge 3 ] || { sed -n '2,/^set -u/{/^#/s/^# \{0,1\}//p}' "$0" >&2; exit 2; }
corpus=$(cd "$1" && pwd) || exit 2
files=$2
[ "$files" = - ] || files=$(cd "$files" && pwd) || exit 2
shift 2
# The program by its full path: it runs in the scratch folder.
case $1 in */*) program=$(realpath "$1") || exit 2; shift; set -- "$program" "$@" ;; esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
house_signals
[ "$files" = - ] || ln -s "$files" "$work/files"

failures=0
failed() { echo "FAIL: $*"; failures=$((failures + 1)); }

replays=0
for replay in "$corpus"/*.qrp; do
  [ -f "$replay" ] || continue
  replays=$((replays + 1))
  name=$(basename "$replay")
  kept=${replay%.qrp}.verify
  if [ ! -f "$kept" ]; then
    failed "$name has no verdict beside it (${name%.qrp}.verify)"
    continue
  fi
  grep -q "^| \`$name\` |" "$corpus/README.md" 2>/dev/null || failed "$name has no line in README.md"
  cp "$replay" "$work/$name"
  started=$EPOCHREALTIME
  (cd "$work" &&  bounded 120 "$@" -verify "$work/$name" >"$work/out.txt" 2>"$work/err.txt")
  status=$?
  seconds=$(awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')
  line=$(tr -d '\r' <"$work/out.txt")
  expected=$(cat "$kept")
  if [ "$status" != 0 ] || [ "$line" != "$expected" ]; then
    failed "$name: status $status, said \"$line\"; kept: \"$expected\""
    sed 's/^/  stderr: /' "$work/err.txt" | head -n 5
  else
    echo "verified $name in $seconds s: $line"
  fi
done
for kept in "$corpus"/*.verify; do
  [ -f "$kept" ] || continue
  [ -f "${kept%.verify}.qrp" ] || failed "$(basename "$kept") has no replay beside it"
done
[ "$replays" -gt 0 ] || failed "no replay in $corpus"
[ "$failures" = 0 ] || { echo "FAIL: $failures of the corpus's checks"; exit 1; }
echo "PASS: all $replays replays of the corpus verify"
