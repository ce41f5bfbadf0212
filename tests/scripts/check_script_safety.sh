#!/usr/bin/env bash
# The scripts are safe to run: an output folder holding someone else's files
# is refused and left as it was, and a TERM stops a script and everything it
# started within seconds, even a command deaf to TERM. Every script of the
# checkout that starts a process is found and must end on TERM and INT; every
# one that starts the game or a browser is started, and TERM and INT to it
# while the game (the browser) runs must leave nothing running.
#   check_script_safety.sh <source dir> <build dir> <cmake> <app id>
# The build dir holds the game (quorix), tests/send_close and web_native_frame.
# Needs a display for the game's cases (run it under scripts/with-xvfb.sh).
set -uo pipefail
source_dir=$1 build_dir=$2 cmake=$3 app_id=$4
quorix=$build_dir/quorix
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

# await_in_session PID SECONDS PGREP-ARGUMENTS...: waits up to SECONDS until
# a process pgrep finds so runs in the session PID leads.
await_in_session() {
    local session=$1 until=$((SECONDS + $2))
    shift 2
    until [ -n "$(pgrep -s "$session" "$@")" ]; do
        [ "$SECONDS" -lt "$until" ] || return 1
        kill -0 "$session" 2>/dev/null || return 1
        sleep 0.1
    done
}

# family PID: PID's descendants (the browser leads a session of its own),
# with the processes of PID's session; zombies left out.
family() {
    ps -e -o pid=,ppid=,sid=,stat= | awk -v root="$1" '
        { pid[NR] = $1; parent[NR] = $2; sid[NR] = $3; zombie[NR] = ($4 ~ /^Z/) }
        END {
            keep[root] = 1
            do {
                more = 0
                for (i = 1; i <= NR; i++)
                    if (!(pid[i] in keep) && (parent[i] in keep || sid[i] == root)) { keep[pid[i]] = 1; more = 1 }
            } while (more)
            for (i = 1; i <= NR; i++) if (pid[i] in keep && pid[i] != root && !zombie[i]) printf "%s ", pid[i]
        }'
}

# marked MARK: the processes whose environment holds QUORIX_SAFETY_MARK=MARK:
# whatever a case started, however it was started (Wine's programs are forked
# twice and belong to no parent of the case).
marked() {
    grep -l -s -z -x "QUORIX_SAFETY_MARK=$1" /proc/[0-9]*/environ | sed 's|^/proc/\([0-9]*\)/environ$|\1|' | tr '\n' ' '
}

# alive PID...: those of the processes PID... that still run (not zombies).
alive() {
    local p
    for p in "$@"; do
        ps -o stat= -p "$p" 2>/dev/null | grep -qv '^Z' && printf '%s ' "$p"
    done
}

# runs NAME PID...: one of the processes PID... is named NAME.
runs() {
    local name=$1 p
    shift
    for p in "$@"; do
        [ "$(ps -o comm= -p "$p" 2>/dev/null)" != "$name" ] || return 0
    done
    return 1
}

# await_gone SECONDS PID...: waits until none of the processes runs.
await_gone() {
    local until=$((SECONDS + $1))
    shift
    while [ -n "$(alive "$@")" ] && [ "$SECONDS" -lt "$until" ]; do sleep 0.1; done
    [ -z "$(alive "$@")" ]
}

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
await_in_session "$script" 30 -x sleep || fail "bounded started no sleep within 30 s"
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
# Well into the build: its compiler runs.
if ! await_in_session "$script" 300 -x 'cc1plus|c\+\+|g\+\+'; then
    fail "the package build did not start compiling within 300 s: $(cat "$work/build.txt")"
    house_stop "$script"
else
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

# The checkout's scripts: shell (by name or first line) and Python, with the
# helpers they source (no first line of their own) apart.
listed_files() {
    if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git -C "$source_dir" ls-files
    else
        (cd "$source_dir" && find . -name 'build*' -prune -o -type f -print | sed 's|^\./||')
    fi
}
shell_scripts=()
python_scripts=()
while IFS= read -r name; do
    file=$source_dir/$name
    [ -f "$file" ] || continue
    first=$(head -n 1 "$file" 2>/dev/null)
    case $first in
        '#!'*python*) python_scripts+=("$name"); continue ;;
        '#!'*sh*) shell_scripts+=("$name"); continue ;;
    esac
done < <(listed_files)

# The helpers that leave a process running for the caller (the game, with its
# bound) and the setup that traps the signals for the install checks.
starts_process() { grep -qE '(^|[^&>|])&[[:space:]]*(#.*)?$|(^|[[:space:];(])(setsid|start_window|play_once)[[:space:]]' "$1"; }
handles() { grep -qE "house_signals|quorix_setup|trap [^#]*[[:space:]]$2([[:space:]]|$)" "$1"; }
cleans_up() {
    grep -qE "quorix_setup|trap [^#]*[[:space:]]EXIT([[:space:]]|\$)|trap '[^']*(kill|house_stop)[^']*'[[:space:]A-Z]*TERM" "$1"
}

# 5. Every shell script that starts a process beside itself traps TERM and INT
# and stops what it started on its way out (an EXIT trap, or a TERM trap that
# stops it); every Python script
# that starts one turns TERM and INT into its way out (devtools.stop_on_signals).
checked=0
for name in "${shell_scripts[@]}"; do
    file=$source_dir/$name
    [ "$name" != tests/scripts/check_script_safety.sh ] || continue
    starts_process "$file" || continue
    checked=$((checked + 1))
    missing=()
    handles "$file" TERM || missing+=("TERM trap")
    handles "$file" INT || missing+=("INT trap")
    cleans_up "$file" || missing+=("EXIT trap")
    [ ${#missing[@]} = 0 ] || fail "$name starts a process but lacks: ${missing[*]}"
done
for name in "${python_scripts[@]}"; do
    file=$source_dir/$name
    grep -qE 'subprocess\.Popen|devtools\.Browser|SiteServer\(' "$file" || continue
    checked=$((checked + 1))
    grep -qE 'stop_on_signals\(|^def stop_on_signals' "$file" ||
        { grep -qE 'signal\.signal\(signal\.SIGTERM,' "$file" && grep -qE 'signal\.signal\(signal\.SIGINT,' "$file"; } ||
        fail "$name starts a process but does not stop on TERM and INT"
done
if [ "$checked" -ge 10 ]; then
    pass "the $checked scripts that start a process trap TERM and INT and clean up"
else
    fail "only $checked scripts found that start a process: the search is broken"
fi

# 6. Each script that starts the game or a browser, started as its test is
# started, gets TERM (and, once more, INT) while the game (the browser) runs:
# it ends, and nothing it started is left in its session.
site=$(sed -n 's/^QUORIX_WEB_SITE:PATH=//p' "$build_dir/CMakeCache.txt" 2>/dev/null)
# The Windows build where the test command makes it, with its Wine.
windows_build=$source_dir/build-windows
wine=$(sed -n 's/^QUORIX_WINE:FILEPATH=//p' "$windows_build/CMakeCache.txt" 2>/dev/null)
windows_zip=$(find "$windows_build/release" -maxdepth 1 -name 'quorix-*-windows-x64.zip' 2>/dev/null | head -n 1)
reason=
# signal_case NAME: the command that starts NAME (in case_command) and the
# process that shows the game or browser running (case_process); else the
# reason it cannot run here in reason.
signal_case() {
    reason=
    case_process=quorix
    case $1 in
        tests/game/replay_e2e.sh) case_command=("$source_dir/$1" "$quorix" "$source_dir" one) ;;
        tests/app/frame_e2e.sh) case_command=("$source_dir/$1" "$quorix" "$build_dir/tests/send_close" "$source_dir" escape) ;;
        debian/tests/play)
            # The game as the installed launcher starts it: in a folder with its files.
            mkdir -p "$work/player"
            ln -sfn "$source_dir/files" "$work/player/files"
            printf '#!/bin/sh\ncd "%s" && exec "%s" "$@"\n' "$work/player" "$quorix" >"$work/launcher"
            chmod +x "$work/launcher"
            case_command=(env QUORIX_PLAY_GAME="$work/launcher" "$source_dir/$1") ;;
        tests/install/check_launcher_play.sh) case_command=(sh "$source_dir/$1" "$source_dir" "$build_dir" "$cmake" "$app_id") ;;
        tests/install/check_deb_apt.sh)
            reason="it installs the built package as root; its game runs through play_once (tests/install/common.sh), as check_launcher_play.sh's does" ;;
        tests/windows/wine_e2e.sh)
            case_command=("$source_dir/$1" "$wine" "$windows_zip" "$source_dir" play)
            case_process=quorix.exe ;;
        tests/windows/wine_console.sh)
            case_command=("$source_dir/$1" "$wine" "$windows_zip" "$windows_build/tests/console_parent.exe" ctrl-c-running)
            case_process=quorix.exe ;;
        tests/windows/wine_start_failures.sh)
            case_command=("$source_dir/$1" "$wine" "$windows_zip" messagebox)
            case_process=quorix.exe ;;
        tests/web/page_tests.py)
            case_command=(/usr/bin/python3 "$source_dir/$1" "$site" title)
            case_process=chromium ;;
        tests/web/frame_compare.py)
            case_command=(/usr/bin/python3 "$source_dir/$1" "$site" "$build_dir/tests/web_native_frame" "$source_dir")
            case_process=chromium ;;
        tests/windows/wine_corpus.sh)
            reason="its quorix.exe runs -verify for a fifth of a second a replay, too short to be caught running; its EXIT trap stops Wine (checked above)" ;;
        tests/web/replay_page.py)
            case_command=(/usr/bin/python3 "$source_dir/$1" "$site" "$source_dir/tests/replays" "$quorix" kept)
            case_process=chromium ;;
        tests/web/table_e2e.py)
            case_command=(/usr/bin/python3 "$source_dir/$1" "$site" "$build_dir/quorix-server" "$source_dir")
            case_process=chromium ;;
        bench/web/web_bench.py) reason="the web benchmark: bench/web-bench.sh stops it on TERM and INT, as checked above" ;;
        tools/corpus/record_corpus.py)
            reason="the corpus recorder (scripts/record-corpus.sh: minutes a platform, a Debian 13 root made as root): its TERM and INT handlers are checked above" ;;
        *) reason=unknown ;;
    esac
    if [ "$case_process" = chromium ] && [ -z "$reason" ] && [ ! -f "$site/index.html" ]; then
        reason="no web site at '$site' (scripts/web.sh builds it)"
    fi
    if [ "$case_process" = quorix.exe ] && [ -z "$reason" ] && { [ ! -f "$windows_zip" ] || [ ! -x "$wine" ]; }; then
        reason="no Windows release at '$windows_zip' or no Wine (scripts/windows.sh and scripts/deps.sh test)"
    fi
}
games=0
for name in "${shell_scripts[@]}" "${python_scripts[@]}"; do
    case $name in tests/common/* | tests/web/devtools.py | tests/scripts/*) continue ;; esac
    grep -qE 'start_window|play_once|QUORIX_PLAY_GAME|devtools\.Browser|/quorix\.exe|name quorix\.exe' "$source_dir/$name" || continue
    games=$((games + 1))
    signal_case "$name"
    if [ "$reason" = unknown ]; then
        fail "$name starts the game or a browser: this test has no case for it"
        continue
    elif [ -n "$reason" ]; then
        echo "not here: $name: $reason"
        continue
    fi
    for signal in TERM INT; do
        log=$work/signal-$(basename "$name")-$signal.txt
        # The signals as a player's terminal delivers them: a job started
        # from a script would ignore INT.
        mark=$name-$signal-$$
        setsid env --default-signal=INT QUORIX_SAFETY_MARK="$mark" "${case_command[@]}" >"$log" 2>&1 &
        script=$!
        # Seen at once in the case's session (the game); what left it (the
        # browser, Wine's programs) by its descendants and its mark.
        until=$((SECONDS + 120))
        polls=0
        started=
        until pgrep -s "$script" -x "$case_process" >/dev/null; do
            polls=$((polls + 1))
            if [ $((polls % 10)) = 0 ]; then
                started="$(family "$script") $(marked "$mark")"
                # shellcheck disable=SC2086 # a list of process ids
                ! runs "$case_process" $started || break
            fi
            if [ "$SECONDS" -ge "$until" ] || ! kill -0 "$script" 2>/dev/null; then break; fi
            sleep 0.02
        done
        started="$(family "$script") $(marked "$mark")"
        # shellcheck disable=SC2086
        if ! runs "$case_process" $started; then
            fail "$name: no $case_process ran within 120 s: $(tail -n 5 "$log")"
            house_stop "$script"
            wait "$script"
            continue
        fi
        start=$SECONDS
        kill -"$signal" "$script"
        status=0
        wait "$script" || status=$?
        # shellcheck disable=SC2086 # a list of process ids
        if await_gone "$((house_grace + 5))" $started && [ "$status" != 0 ]; then
            pass "$signal to $name while its $case_process ran: status $status in $((SECONDS - start)) s, nothing left"
        else
            # shellcheck disable=SC2086
            fail "$signal to $name while its $case_process ran: status $status, left: $(alive $started)"
            house_stop "$script"
        fi
    done
done
[ "$games" -ge 5 ] || fail "only $games scripts found that start the game or a browser: the search is broken"

[ "$failures" = 0 ] || { echo "$failures case(s) failed"; exit 1; }
echo "all cases passed"
