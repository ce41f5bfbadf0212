#!/bin/sh
# Runs lintian, the distribution's package checker, on the .changes of the
# source and binary packages built by check_deb.sh: no error and no warning may
# remain (informational notes may). Debian 12's lintian knows policy only up to
# an older Standards-Version and warns that ours is newer: that one warning is
# accepted. Skips where lintian is not installed.
. "$(dirname "$0")/common.sh"
quorix_setup "$@"
command -v lintian >/dev/null 2>&1 || skip "lintian is not installed"

changes=$BUILD_DIR/tests-install/deb/quorix_$(package_version)_$(dpkg --print-architecture).changes
[ -f "$changes" ] || fail "no $changes (install_deb builds it)"

# The notes (I:) are shown as well, so the report says everything lintian saw.
timeout -k "$house_grace" 240 lintian --fail-on error,warning --display-info --tag-display-limit 0 "$changes" \
    >"$TMP/lintian.txt" 2>"$TMP/lintian.err"
status=$?
note "lintian $(lintian --print-version 2>/dev/null) on $(basename "$changes"):"
cat "$TMP/lintian.txt"
# Its own remarks (e.g. on running as root) go to standard error.
cat "$TMP/lintian.err"
house_lintian_verdict "$TMP/lintian.txt" || fail "lintian's verdict"
[ "$status" = 0 ] || grep -q ' newer-standards-version ' "$TMP/lintian.txt" ||
    fail "lintian ended with status $status"
