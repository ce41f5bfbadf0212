#!/usr/bin/env bash
# The Windows release verifies every replay of the corpus under Wine, as Linux
# does (tests/replays/verify_corpus.sh): the zip unpacked into a fresh folder,
# quorix.exe -verify in a fresh Wine prefix, no window.
#   wine_corpus.sh <wine> <release zip> <corpus folder>
set -u
# shellcheck source=../../scripts/lib/house.sh
. "$(dirname "$0")/../../scripts/lib/house.sh"
wine=$1 zip=$(realpath -m "$2") corpus=$3
work=$(mktemp -d)
trap 'house_wine_stop; rm -rf "$work"' EXIT
house_signals

[ -f "$zip" ] || { echo "FAIL: no release zip at $zip (scripts/windows.sh makes it)"; exit 1; }
house_wine_prefix "$work/prefix" "$wine" || { echo "FAIL: no Wine prefix"; exit 1; }
mkdir -p "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$zip") || { echo "FAIL: unpacking $zip failed"; exit 1; }
program=$(find "$work/unpacked" -name quorix.exe | head -n1)
[ -n "$program" ] || { echo "FAIL: no quorix.exe in the zip"; exit 1; }
"$(dirname "$0")/../replays/verify_corpus.sh" "$corpus" - "$wine" "$program"
