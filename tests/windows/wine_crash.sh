#!/bin/sh
# A test program that crashes under Wine fails at once: in the Wine prefix
# every Windows test runs in, Wine's crash window (which would wait for a
# click until the bound) stays shut and Wine reports the fault on standard
# error; and as Wine may end a crashed program with status 0, the program's
# missing report fails it.
#   wine_crash.sh <wine> <crash_probe.exe>
here=$(dirname "$0")
# shellcheck source=../../scripts/lib/house.sh
. "$here/../../scripts/lib/house.sh"
wine=$1 probe=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/quorix-wine-crash.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
house_signals
fail() { echo "FAIL: $*"; cat "$work/out" 2>/dev/null; exit 1; }

[ -n "${DISPLAY:-}" ] || fail "no X display (Wine's crash window needs one to show)"
status=0
bounded 250 "$here/wine_program.sh" "$wine" "$probe" "$work/crash_probe" >"$work/out" 2>&1 || status=$?
case $status in
  0) fail "the crashed probe passed" ;;
  124 | 137) fail "the crashed probe was ended by the bound, not by Wine (status $status)" ;;
esac
grep -q "crash probe: started" "$work/out" || fail "the probe did not start"
grep -q "Unhandled page fault" "$work/out" || fail "no report of the fault"
echo "ok: the crashed probe failed by itself (status $status, its own status $(cat "$work/crash_probe.status")), with Wine's report"
