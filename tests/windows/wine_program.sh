#!/bin/sh
# Runs one cross-built test program under Wine in a Wine prefix of its own, so
# no two programs running at once share a player's folder (%APPDATA%\QUORIX).
# The prefix is a copy of the run's template (QUORIX_WINE_TEMPLATE, which
# scripts/windows-tests.sh makes), else made here; it is removed afterwards.
#   wine_program.sh <wine> <program.exe> <result stem>
# Writes <result stem>.xml (the cases, GoogleTest's report) and
# <result stem>.status (the program's exit status) for the summary. Fails
# when the program fails or leaves no report.
here=$(dirname "$0")
# shellcheck source=../../scripts/lib/house.sh
. "$here/../../scripts/lib/house.sh"
wine=$1 program=$2 stem=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/quorix-wine.XXXXXX") || exit 1
trap 'house_wine_stop; rm -rf "$work"' EXIT
house_signals
rm -f "$stem.xml" "$stem.status"
echo "not finished" >"$stem.status"

house_wine_prefix "$work/prefix" "$wine" || exit 1
status=0
bounded 280 "$wine" "$program" "--gtest_output=xml:Z:$stem.xml" || status=$?
echo "$status" >"$stem.status"
# A program that crashes under Wine may still end with status 0 (Wine's
# debugger ends it), but it never writes its report.
if [ "$status" = 0 ] && [ ! -f "$stem.xml" ]; then
  echo "$(basename "$program") ended without its report: it crashed"
  exit 1
fi
exit "$status"
