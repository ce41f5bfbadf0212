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

# lintian's own verdict (its status): no error, no warning; the one warning
# of an older lintian about a newer Standards-Version is left out. The notes
# (I:) are shown as well, so the report says everything lintian saw.
bounded 240 lintian --fail-on error,warning --suppress-tags newer-standards-version --display-info \
    --tag-display-limit 0 "$changes" >"$TMP/lintian.txt" 2>"$TMP/lintian.err"
status=$?
note "lintian $(lintian --print-version 2>/dev/null) on $(basename "$changes"):"
cat "$TMP/lintian.txt"
# Its own remarks (e.g. on running as root) go to standard error.
cat "$TMP/lintian.err"
[ "$status" = 0 ] || fail "lintian's verdict: errors or warnings (status $status)"
