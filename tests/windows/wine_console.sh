#!/usr/bin/env bash
# quorix.exe started from a command prompt's console (tests/windows/
# ConsoleParent.cpp makes one, with code page 850, and reports on it), from
# the unpacked release zip in a fresh Wine prefix:
#   wine_console.sh <wine> <release zip> <console_parent.exe> <case>
# Cases:
#   version  -version prints its line into that console; the console is in
#            its code page again once the program has ended
#   help     -help prints its whole text into that console, the same
#   ctrl-c-start    a game starting turns the console to UTF-8; Ctrl+C in the
#            console then ends it at once and gives the console its code page back
#   ctrl-c-running  the same once the game's loop runs (its trace shows on the
#            console): it quits as when its window is closed (status 0)
set -u
# shellcheck source=../../scripts/lib/house.sh
. "$(dirname "$0")/../../scripts/lib/house.sh"
wine=$1 zip=$2 parent=$3 case=$4
work=$(mktemp -d)
trap 'house_wine_stop; rm -rf "$work"' EXIT
house_signals
fail() { echo "FAIL ($case): $*"; [ ! -f "$work/report.txt" ] || cat "$work/report.txt"; exit 1; }

[ -f "$zip" ] || fail "no release zip at $zip (scripts/windows.sh makes it)"
[ -f "$parent" ] || fail "no console parent at $parent"
[ -n "${DISPLAY:-}" ] || fail "no X display"
house_wine_prefix "$work/prefix" "$wine" || fail "no Wine prefix"
(cd "$work" && cmake -E tar xf "$zip") || fail "unpacking failed"
program=$(find "$work" -name quorix.exe | head -n1)
[ -n "$program" ] || fail "no quorix.exe in the zip"

case $case in
  version) mode=exit arguments=(-version) ;;
  help) mode=exit arguments=(-help) ;;
  ctrl-c-start) mode=ctrl-c arguments=(-w800x600) ;;
  ctrl-c-running) mode=ctrl-c-running arguments=(-w800x600) ;;
  *) fail "unknown case" ;;
esac
bounded 150 "$wine" "$parent" "Z:$work/report.txt" "$mode" "Z:$program" "${arguments[@]}" >"$work/out.txt" 2>&1 ||
  fail "the console parent failed (status $?): $(cat "$work/out.txt")"
[ -f "$work/report.txt" ] || fail "the console parent left no report"
field() { sed -n "s/^$1 //p" "$work/report.txt"; }
screen=$(sed '1,/^screen:$/d' "$work/report.txt")
before=$(field before)

case $case in
  version | help)
    [ "$(field ended)" = yes ] || fail "the program did not end"
    [ "$(field exit)" = 0 ] || fail "exit status $(field exit), expected 0"
    if [ "$case" = version ]; then
      grep -q -x "Version: 1.0" <<<"$screen" || fail "no version line on the console"
    else
      grep -q -x "QUORIX Version 1.0" <<<"$screen" || fail "no help text on the console"
      grep -q -F -- "-verify <file>: check a replay and print its score" <<<"$screen" ||
        fail "the help text on the console is not whole"
    fi
    ;;
  ctrl-c-*)
    [ "$(field during)" = 65001 ] || fail "the game left the console in code page $(field during), not UTF-8"
    [ "$case" != ctrl-c-running ] || [ "$(field running)" = yes ] || fail "the game's loop never ran (no trace on the console)"
    [ "$(field ended)" = yes ] || fail "the game did not end on Ctrl+C"
    # Ended before it runs: STATUS_CONTROL_C_EXIT; quit from its loop: 0.
    expected=0
    [ "$case" = ctrl-c-running ] || expected=$((0xC000013A))
    [ "$(field exit)" = "$expected" ] || fail "exit status $(field exit), expected $expected"
    ;;
esac
[ "$(field after)" = "$before" ] || fail "the console was left in code page $(field after), not its own $before"
pressed=
[ "$(field presses)" = 0 ] || pressed="; Ctrl+C pressed $(field presses) time(s)"
echo "PASS ($case): console code page $before, $(field after) after; the program's status $(field exit)$pressed"
