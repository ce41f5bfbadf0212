#!/bin/sh
# Installs the package built by check_deb.sh with apt, starts the installed
# launcher in the display, and purges the package again. Skips where packages
# cannot be installed (not root and no password-free sudo, no apt) or where a
# package of this name is installed already; never leaves the package behind.
. "$(dirname "$0")/common.sh"
quorix_setup "$@"
[ -n "${DISPLAY:-}" ] || fail "no DISPLAY (run under scripts/with-xvfb.sh)"

as_root() {
    if [ "$(id -u)" = 0 ]; then
        "$@"
    else
        sudo -n "$@"
    fi
}
if [ "$(id -u)" != 0 ] && ! { command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; }; then
    skip "installing packages needs root or password-free sudo"
fi
command -v apt-get >/dev/null 2>&1 || skip "no apt-get"
installed() {
    dpkg-query -W -f='${db:Status-Status}' quorix 2>/dev/null | grep -qv '^not-installed$'
}
installed && skip "a quorix package is installed already; it is left alone"

deb=$BUILD_DIR/tests-install/deb/quorix_$(package_version)_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no package $deb (install_deb builds it)"

apt_quietly() {
    as_root timeout -k "$house_grace" 240 env DEBIAN_FRONTEND=noninteractive \
        apt-get -y -o DPkg::Lock::Timeout=120 "$@" >>"$TMP/apt.log" 2>&1
}
purge() {
    if installed; then
        apt_quietly purge quorix || as_root timeout -k "$house_grace" 120 dpkg --purge quorix >>"$TMP/apt.log" 2>&1
    fi
}
trap 'quorix_stop_play; purge; quorix_cleanup' EXIT

apt_quietly install --no-install-recommends "$deb" || { cat "$TMP/apt.log" >&2; fail "apt-get install"; }
[ "$(dpkg-query -W -f='${Status}' quorix)" = "install ok installed" ] || fail "the package is not installed"

# Everything the package put on the system, for the purge check.
dpkg-query -L quorix >"$TMP/installed.txt" || fail "dpkg-query -L quorix"
grep -qx /usr/games/quorix "$TMP/installed.txt" || fail "the package did not install /usr/games/quorix"

home=$TMP/home
play_once /usr/games/quorix "$home"
[ "$(readlink "$home/.local/share/quorix/files")" = /usr/share/games/quorix/files ] ||
    fail "the installed launcher linked $(readlink "$home/.local/share/quorix/files")"

apt_quietly purge quorix || { cat "$TMP/apt.log" >&2; fail "apt-get purge"; }
installed && fail "the package is still installed after purge"
# No file of the package is left, nor a folder of its own (shared folders
# such as /usr/share/applications stay, as they belong to the system).
while IFS= read -r path; do
    if [ -e "$path" ] && [ ! -d "$path" ]; then
        fail "$path is left after purge"
    fi
done <"$TMP/installed.txt"
for path in /usr/lib/games/quorix /usr/share/games/quorix /usr/share/doc/quorix; do
    [ ! -e "$path" ] || fail "$path is left after purge"
done
note "apt install, start and purge ok"
