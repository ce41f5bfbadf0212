# shellcheck shell=sh
# What QUORIX's scripts share (sourced; POSIX sh, so both the bash scripts and
# the sh checks under tests/ use it):
#   house_signals             INT, TERM and HUP end the script (its EXIT trap cleans up)
#   bounded SECONDS CMD...    CMD with a time bound; TERM, a grace period, then KILL
#   house_stop PID...         TERM to each process's group, the grace period, then KILL
#   house_await_exit PID SECONDS  waits up to SECONDS for PID to end
#   house_mirror              the Debian archive this machine installs from
#   house_version DIR         the version debian/changelog of the source tree DIR names
#   house_wine_prefix DIR WINE  a fresh Wine prefix in DIR (no crash window), its environment exported
#   house_wine_stop           stops the prefix's Wine server
# The grace period between TERM and KILL is QUORIX_GRACE seconds (default 10),
# the same for every script.

house_grace=${QUORIX_GRACE:-10}

# house_signals: a signal ends the script with 128 + its number; the EXIT trap
# the script sets does the cleaning up.
house_signals() {
    trap 'exit 129' HUP
    trap 'exit 130' INT
    trap 'exit 143' TERM
}

# bounded SECONDS COMMAND...: runs COMMAND under timeout, which leads a
# process group of its own: after SECONDS, or when this script gets INT, TERM
# or HUP, the whole group gets TERM, then KILL after the grace period. The
# command's status is returned; after a signal the script exits once the
# command has stopped (128 + the signal's number). Standard input stays the
# caller's.
bounded() {
    bounded_seconds=$1
    shift
    bounded_signal=
    timeout -k "$house_grace" "$bounded_seconds" "$@" <&0 &
    bounded_pid=$!
    trap 'bounded_signal=129; kill -TERM "$bounded_pid" 2>/dev/null' HUP
    trap 'bounded_signal=130; kill -TERM "$bounded_pid" 2>/dev/null' INT
    trap 'bounded_signal=143; kill -TERM "$bounded_pid" 2>/dev/null' TERM
    # wait returns early when a trapped signal arrives: wait again until the
    # command has really ended.
    while :; do
        bounded_status=0
        wait "$bounded_pid" || bounded_status=$?
        kill -0 "$bounded_pid" 2>/dev/null || break
    done
    house_signals
    [ -z "$bounded_signal" ] || exit "$bounded_signal"
    return "$bounded_status"
}

# house_stop PID...: asks each process's group (else the process) to stop
# with TERM, waits up to the grace period, then kills what is left.
house_stop() {
    for stop_pid in "$@"; do
        kill -TERM -- "-$stop_pid" 2>/dev/null || kill -TERM "$stop_pid" 2>/dev/null || true
    done
    stop_ticks=$((house_grace * 10))
    while [ "$stop_ticks" -gt 0 ]; do
        stop_alive=0
        for stop_pid in "$@"; do
            if kill -0 -- "-$stop_pid" 2>/dev/null || kill -0 "$stop_pid" 2>/dev/null; then stop_alive=1; fi
        done
        [ "$stop_alive" = 1 ] || return 0
        sleep 0.1
        stop_ticks=$((stop_ticks - 1))
    done
    for stop_pid in "$@"; do
        kill -KILL -- "-$stop_pid" 2>/dev/null || kill -KILL "$stop_pid" 2>/dev/null || true
    done
}

# house_await_exit PID SECONDS: waits up to SECONDS for the process PID to
# end; fails when it still runs then.
house_await_exit() {
    await_ticks=$(($2 * 10))
    while kill -0 "$1" 2>/dev/null; do
        [ "$await_ticks" -gt 0 ] || return 1
        sleep 0.1
        await_ticks=$((await_ticks - 1))
    done
}

# house_mirror: the Debian archive of the machine's apt sources (the first
# URIs of debian.sources that ends in /debian, else the first deb line of
# sources.list), else deb.debian.org. The machine's sources are only read.
house_mirror() {
    mirror_uri=$(sed -n 's|^URIs:[[:space:]]*\([^[:space:]]*/debian\)/*[[:space:]]*$|\1|p' \
        /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)
    [ -n "$mirror_uri" ] || mirror_uri=$(awk '$1 == "deb" && $2 ~ /\/debian\/?$/ { sub(/\/$/, "", $2); print $2; exit }' \
        /etc/apt/sources.list 2>/dev/null)
    echo "${mirror_uri:-http://deb.debian.org/debian}"
}

# house_version DIR: the version debian/changelog names first; fails when it
# names none.
house_version() {
    version_text=$(sed -n '1s/^quorix (\([^)]*\)).*/\1/p' "$1/debian/changelog" 2>/dev/null)
    [ -n "$version_text" ] || { echo "cannot read the version from $1/debian/changelog" >&2; return 1; }
    echo "$version_text"
}

# house_wine_prefix DIR WINE: makes a fresh Wine prefix in DIR (a copy of
# QUORIX_WINE_TEMPLATE when that names a prefix, which takes a fraction of
# wineboot's seconds; else wineboot, bounded) and exports what every Windows
# test runs with: the prefix, quiet Wine, no Mono or Gecko installer, SDL's
# dummy audio, and a UTF-8 locale of Wine's own (in the POSIX locale Wine
# cannot make a folder whose name goes beyond ASCII); SDL's video driver is
# Windows' own. A crash shows no window. wineboot's output goes to DIR.log,
# shown when it fails.
house_wine_prefix() {
    prefix_dir=$1
    house_wine=$2
    house_wineserver=$(dirname "$house_wine")/wineserver
    command -v "$house_wineserver" >/dev/null 2>&1 || house_wineserver=wineserver
    WINEPREFIX=$prefix_dir WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" SDL_AUDIODRIVER=dummy LC_ALL=C.UTF-8
    export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES SDL_AUDIODRIVER LC_ALL
    unset SDL_VIDEODRIVER
    if [ -n "${QUORIX_WINE_TEMPLATE:-}" ] && [ -f "$QUORIX_WINE_TEMPLATE/system.reg" ]; then
        cp -a "$QUORIX_WINE_TEMPLATE" "$prefix_dir" && return 0
        echo "cannot copy the Wine prefix $QUORIX_WINE_TEMPLATE" >&2
        return 1
    fi
    if ! bounded 180 "$house_wine" wineboot -i >"$prefix_dir.log" 2>&1; then
        cat "$prefix_dir.log" >&2
        echo "wineboot -i failed" >&2
        return 1
    fi
    # A program that crashes ends with Wine's report of the fault on standard
    # error, not in a crash window that waits for a click until the bound.
    if ! bounded 60 "$house_wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog \
        /t REG_DWORD /d 0 /f >>"$prefix_dir.log" 2>&1; then
        cat "$prefix_dir.log" >&2
        echo "cannot turn off Wine's crash window" >&2
        return 1
    fi
}

# house_wine_stop: ends the Wine server of the prefix house_wine_prefix made
# (and with it every program still running in it).
house_wine_stop() {
    [ -n "${house_wineserver:-}" ] || return 0
    timeout -k "$house_grace" 30 "$house_wineserver" -k 2>/dev/null || true
}
