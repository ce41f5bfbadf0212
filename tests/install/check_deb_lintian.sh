#!/bin/sh
# Runs lintian, the distribution's package checker, on the package built by
# check_deb.sh: no error and no warning may remain (informational notes may).
# Skips where lintian is not installed.
. "$(dirname "$0")/common.sh"
quorix_setup "$@"
command -v lintian >/dev/null 2>&1 || skip "lintian is not installed"

deb=$BUILD_DIR/tests-install/deb/quorix_1.0_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no package $deb (install_deb builds it)"

# The notes (I:) are shown as well, so the report says everything lintian saw.
timeout -s KILL 240 lintian --fail-on error,warning --display-info --tag-display-limit 0 "$deb" \
    >"$TMP/lintian.txt" 2>"$TMP/lintian.err"
status=$?
note "lintian $(lintian --print-version 2>/dev/null) on $(basename "$deb"):"
cat "$TMP/lintian.txt"
# Its own remarks (e.g. on running as root) go to standard error.
cat "$TMP/lintian.err"
if grep -q '^[EW]: ' "$TMP/lintian.txt"; then
    fail "lintian reports errors or warnings"
fi
[ "$status" = 0 ] || fail "lintian ended with status $status"
note "lintian: no error, no warning"
