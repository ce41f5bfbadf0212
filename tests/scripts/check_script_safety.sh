#!/usr/bin/env bash
# The scripts are safe to run: an output folder holding someone else's files
# is refused and left as it was, and a TERM stops a script and everything it
# started within seconds, even a command deaf to TERM.
#   check_script_safety.sh <source dir>
set -uo pipefail
source_dir=$1
# shellcheck source=../../scripts/lib/house.sh
. "$source_dir/scripts/lib/house.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/quorix-safety.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# session_left PID: the processes still running in the session PID leads (an
# ended one may wait a moment as a zombie for this machine's init to reap it).
session_left() { ps -o pid=,stat= -s "$1" | awk '$2 !~ /^Z/ { printf "%s ", $1 }'; }

# await_session_end PID SECONDS: waits until the session PID leads is empty.
await_session_end() {
    local until=$((SECONDS + $2))
    while [ -n "$(session_left "$1")" ] && [ "$SECONDS" -lt "$until" ]; do sleep 0.1; done
    [ -z "$(session_left "$1")" ]
}

# 1. Output folders holding other files are refused and left as they were.
for holding in "a file" "a folder" "a hidden file"; do
    out=$work/out-${holding// /-}
    mkdir -p "$out"
    case $holding in
        "a file") echo keep >"$out/sentinel.txt" ;;
        "a folder") mkdir "$out/sub" && echo keep >"$out/sub/sentinel.txt" ;;
        "a hidden file") echo keep >"$out/.sentinel" ;;
    esac
    before=$(cd "$out" && find . -printf '%p %s %T@\n' | sort)
    status=0
    "$source_dir/scripts/debian-build.sh" -n "$out" >"$work/refusal.txt" 2>&1 || status=$?
    after=$(cd "$out" && find . -printf '%p %s %T@\n' | sort)
    if [ "$status" = 2 ] && [ "$before" = "$after" ] && grep -q '^refusing' "$work/refusal.txt"; then
        pass "debian-build.sh refuses a folder holding $holding and leaves it as it was"
    else
        fail "debian-build.sh on a folder holding $holding: status $status, $(cat "$work/refusal.txt"), before: $before, after: $after"
    fi
done

# 2. bounded: a command deaf to TERM is killed after the grace period, and
# nothing it started is left.
start=$SECONDS
status=0
# shellcheck disable=SC2016 # expanded by the inner shell
QUORIX_GRACE=1 setsid bash -c '. "$1/scripts/lib/house.sh"; bounded 1 sh -c "trap \"\" TERM; while :; do sleep 0.2; done"' \
    sh "$source_dir" &
deaf=$!
wait "$deaf" || status=$?
took=$((SECONDS - start))
await_session_end "$deaf" 2
left=$(session_left "$deaf")
if [ "$status" = 137 ] && [ "$took" -le 6 ] && [ -z "$left" ]; then
    pass "bounded kills a command deaf to TERM after the grace period (${took} s, status 137)"
else
    fail "bounded on a command deaf to TERM: status $status after $took s, left running: $left"
fi

# 3. A TERM to a script inside bounded stops the command at once, and the
# script goes no further.
# shellcheck disable=SC2016 # expanded by the inner shell
setsid bash -c '. "$1/scripts/lib/house.sh"; house_signals; bounded 120 sleep 120; touch "$2/went-on"' \
    sh "$source_dir" "$work" &
script=$!
until [ -n "$(pgrep -s "$script" -x sleep)" ]; do sleep 0.1; done
start=$SECONDS
kill -TERM "$script"
status=0
wait "$script" || status=$?
if [ "$status" = 143 ] && await_session_end "$script" 5 && [ ! -e "$work/went-on" ]; then
    pass "a TERM during bounded ends the command and the script with status 143 in $((SECONDS - start)) s"
else
    fail "TERM during bounded: status $status, went on: $([ -e "$work/went-on" ] && echo yes || echo no), left: $(session_left "$script")"
fi

# 4. A TERM during the package build stops debian-build.sh and the whole
# build within seconds, and its temporary folder goes with it.
mkdir -p "$work/tmp" "$work/deb"
TMPDIR=$work/tmp setsid "$source_dir/scripts/debian-build.sh" -n "$work/deb" >"$work/build.txt" 2>&1 &
script=$!
until=$((SECONDS + 120))
until [ -n "$(pgrep -s "$script" -f dpkg-buildpackage)" ] || [ "$SECONDS" -ge "$until" ]; do sleep 0.1; done
if [ -z "$(pgrep -s "$script" -f dpkg-buildpackage)" ]; then
    fail "the package build did not start within 120 s: $(cat "$work/build.txt")"
    house_stop "$script"
else
    sleep 2 # well into the build: its tools have started
    running=$(pgrep -s "$script" | wc -l)
    start=$SECONDS
    kill -TERM "$script"
    status=0
    wait "$script" || status=$?
    if await_session_end "$script" "$((house_grace + 5))" && [ "$status" = 143 ] && [ -z "$(ls -A "$work/tmp")" ]; then
        pass "a TERM during the package build ($running processes) stopped it all in $((SECONDS - start)) s, its folder removed"
    else
        fail "TERM during the package build: status $status, left: $(session_left "$script"), temporary files: $(ls -A "$work/tmp")"
        house_stop "$script"
    fi
fi

[ "$failures" = 0 ] || { echo "$failures case(s) failed"; exit 1; }
echo "all cases passed"
