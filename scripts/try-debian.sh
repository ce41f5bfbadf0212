#!/usr/bin/env bash
# Tries QUORIX the way a new player or developer would on a fresh Debian machine:
# a minimal root of the given release made by mmdebstrap (with git,
# ca-certificates and sudo, what a new user adds first), a clean clone of the
# repository, then a command run in a chroot as root (or, with -u, as a regular
# user who may use sudo without a password) with an emptied environment: only
# HOME and PATH, no locale, as in a minimal system, a container or a cron job.
# Needs root, mmdebstrap and the network; takes minutes. Not part of the test
# command.
#
#   scripts/try-debian.sh [options] RELEASE [COMMAND...]
#     RELEASE          bookworm (Debian 12) or trixie (Debian 13)
#     COMMAND          run in the clone's top folder (default: scripts/test.sh)
#   -r ROOT            use ROOT: made if missing, reused if it holds a system
#                      (default: a temporary root, removed afterwards)
#   -R REPOSITORY      repository to clone (default: the checkout this script is in)
#   -b BRANCH          branch to clone (default: the checkout's current branch)
#   -p COMMAND         preparation with the network, before COMMAND (default:
#                      scripts/deps.sh test && scripts/windows.sh fetch &&
#                      scripts/web.sh fetch, the packages and the Windows and
#                      web builds' sources; '' for none)
#   -n                 keep the network for COMMAND as well
#   -k                 keep the clone of an earlier run in ROOT and only move it
#                      to the branch's tip (its build folders stay: for iterating;
#                      a proof run leaves this out)
#   -t SECONDS         bound for COMMAND (default 7200); other steps have their own
#   -u                 run the preparation and COMMAND as the regular user
#                      'player' (made in the root, password-free sudo, the
#                      clone in its home), as a player would; default: root
#   -m MIRROR          Debian mirror (default: the host's, as apt uses it)
#
# COMMAND runs in new PID and network namespaces. The PID namespace ends every
# process the command left behind when it ends or is stopped. The network
# namespace matters for X: Xvfb servers in different roots on one machine share
# the abstract socket namespace, pick the same display number and steal each
# other's clients; in its own network namespace the root's Xvfb is alone. So
# everything that needs the network (installing packages) happens in the
# preparation step, and COMMAND runs without it (only its loopback is up):
# scripts/test.sh and scripts/play.sh then find their packages installed and
# need no download.
# The root's /dev, /proc and /sys are mounted here, not by mmdebstrap (whose
# mounts last only while it makes a root, and a root may be reused): they live
# in a private mount namespace and vanish with the script. A TERM or INT stops
# the running step and everything in the root (TERM, a grace period, then KILL).
set -euo pipefail

usage() {
    sed -n '2,/^set -euo/{/^#/s/^# \{0,1\}//p}' "$0" >&2
    exit 2
}

root=
repository=
branch=
prepare='scripts/deps.sh test && scripts/windows.sh fetch && scripts/web.sh fetch'
keep_network=0
keep_clone=0
as_user=0
run_seconds=7200
mirror=
while getopts 'r:R:b:p:nkut:m:h' option; do
    case $option in
        r) root=$OPTARG ;;
        R) repository=$OPTARG ;;
        b) branch=$OPTARG ;;
        p) prepare=$OPTARG ;;
        n) keep_network=1 ;;
        k) keep_clone=1 ;;
        u) as_user=1 ;;
        t) run_seconds=$OPTARG ;;
        m) mirror=$OPTARG ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || usage
release=$1
shift
case $release in
    bookworm | trixie) ;;
    *) echo "unknown release '$release' (bookworm or trixie)" >&2; exit 2 ;;
esac
[ $# -ge 1 ] || set -- scripts/test.sh
[ "$(id -u)" = 0 ] || { echo "$0 needs root (mmdebstrap, chroot, mounts)" >&2; exit 2; }
for tool in mmdebstrap unshare chroot git timeout findmnt ip; do
    command -v "$tool" >/dev/null || { echo "$0 needs $tool" >&2; exit 2; }
done

# Everything below runs in a private mount namespace, so no mount outlives the
# script, however it ends.
if [ "${QUORIX_TRY_DEBIAN_NS:-}" != 1 ]; then
    args=(-r "$root" -p "$prepare" -t "$run_seconds")
    [ -z "$repository" ] || args+=(-R "$repository")
    [ -z "$branch" ] || args+=(-b "$branch")
    [ -z "$mirror" ] || args+=(-m "$mirror")
    [ "$keep_network" = 0 ] || args+=(-n)
    [ "$keep_clone" = 0 ] || args+=(-k)
    [ "$as_user" = 0 ] || args+=(-u)
    QUORIX_TRY_DEBIAN_NS=1 exec unshare --mount --propagation private \
        "$0" "${args[@]}" "$release" "$@"
fi

here=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=lib/house.sh
. "$here/scripts/lib/house.sh"
[ -n "$repository" ] || repository=$here
if [ -z "$branch" ]; then
    branch=$(git -C "$repository" symbolic-ref --quiet --short HEAD) ||
        { echo "cannot tell the branch of $repository: give -b" >&2; exit 2; }
fi
[ -n "$mirror" ] || mirror=$(house_mirror)

temporary_root=0
if [ -z "$root" ]; then
    root=$(mktemp -d /var/tmp/quorix-"$release".XXXXXX)
    # mktemp's folder is private (0700); a root's / must be open to its users.
    chmod 755 "$root"
    temporary_root=1
fi
root=$(realpath -m "$root")
case $root in
    / | /usr | /usr/* | /etc | /etc/* | /home | /root | /var) echo "refusing the root $root" >&2; exit 2 ;;
esac
parent=$(dirname "$root")
if [ -d "$parent" ] && git -C "$parent" rev-parse --git-dir >/dev/null 2>&1; then
    echo "refusing the root $root: make roots outside a git checkout" >&2
    exit 2
fi
if [ "$temporary_root" = 0 ] && [ -d "$root" ] && [ -n "$(ls -A "$root")" ] &&
    ! { [ -x "$root/bin/sh" ] && [ -f "$root/etc/debian_version" ]; }; then
    echo "refusing the root $root: it holds files but no Debian system" >&2
    exit 2
fi

# shellcheck disable=SC2317 # the EXIT trap calls it
cleanup() {
    status=$?
    # Deepest first; the namespace would drop them anyway, but the root must
    # hold no mount before anything in it is removed.
    findmnt -rn -o TARGET | grep -F "$root/" | sort -r | while IFS= read -r target; do
        umount -l "$target" 2>/dev/null || true
    done
    if [ "$temporary_root" = 1 ]; then
        if findmnt -rn -o TARGET | grep -qF "$root/"; then
            echo "mounts remain under $root; it is left in place" >&2
        else
            rm -rf --one-file-system "$root"
        fi
    fi
    exit "$status"
}
trap cleanup EXIT
house_signals

script_start=$(date +%s)
step_start=$script_start
step() {
    step_start=$(date +%s)
    echo
    echo "=== [$release] $* ($(date +%H:%M:%S))"
}
step_done() {
    now=$(date +%s)
    echo "=== [$release] done in $((now - step_start)) s (total $((now - script_start)) s)"
}

# The environment every command in the root starts from: HOME and PATH, no
# locale, no terminal.
path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin:/usr/local/games:/usr/games
# chroot_run SECONDS COMMAND...: as root in the root.
chroot_run() {
    seconds=$1
    shift
    bounded "$seconds" chroot "$root" /usr/bin/env -i HOME=/root PATH="$path" DEBIAN_FRONTEND=noninteractive "$@"
}

if [ -x "$root/bin/sh" ] && [ -f "$root/etc/debian_version" ]; then
    echo "=== [$release] reusing the system in $root (Debian $(cat "$root/etc/debian_version"))"
else
    step "mmdebstrap --variant=minbase --include=ca-certificates,git,sudo $release $root $mirror"
    bounded 1800 mmdebstrap --mode=root --variant=minbase --include=ca-certificates,git,sudo \
        "$release" "$root" "deb $mirror $release main" "deb $mirror $release-updates main" \
        "deb ${mirror%/debian}/debian-security $release-security main" >"$root.mmdebstrap.log" 2>&1 ||
        { tail -n 30 "$root.mmdebstrap.log" >&2; echo "mmdebstrap failed (log: $root.mmdebstrap.log)" >&2; exit 1; }
    rm -f "$root.mmdebstrap.log"
    step_done
fi

# A small /dev of its own (nothing of the host's device nodes is reachable),
# proc and sys, and the host's name resolution for the package downloads.
mount -t tmpfs -o mode=755,nosuid dev "$root/dev"
for node in null:1:3 zero:1:5 full:1:7 random:1:8 urandom:1:9 tty:5:0; do
    IFS=: read -r name major minor <<<"$node"
    mknod -m 666 "$root/dev/$name" c "$major" "$minor"
done
mkdir -p "$root/dev/pts" "$root/dev/shm"
mount -t devpts -o newinstance,ptmxmode=0666,mode=620 devpts "$root/dev/pts"
ln -s pts/ptmx "$root/dev/ptmx"
mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
ln -s /proc/self/fd "$root/dev/fd"
mount -t proc proc "$root/proc"
mount -t sysfs -o ro sysfs "$root/sys"
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
# A root from debootstrap or mmdebstrap has no /etc/hosts (Debian's installer
# writes it, no package does), so nothing in it can resolve localhost, which
# a PostgreSQL cluster listens on. A Debian machine's file names localhost and
# the machine itself (sudo looks that up on every call; the chroot shares the
# host's name).
grep -qw localhost "$root/etc/hosts" 2>/dev/null ||
    printf '127.0.0.1\tlocalhost\n::1\t\tlocalhost ip6-localhost ip6-loopback\n' >>"$root/etc/hosts"
grep -qw -- "$(hostname)" "$root/etc/hosts" 2>/dev/null ||
    printf '127.0.1.1\t%s\n' "$(hostname)" >>"$root/etc/hosts"

clone=/root/quorix
user=root
user_home=/root
# in_root: the words that run the rest as $user in the root's emptied environment.
in_root=(chroot "$root" /usr/bin/env -i HOME=/root PATH="$path")
if [ "$as_user" = 1 ]; then
    user=player
    user_home=/home/player
    clone=$user_home/quorix
    step "a regular user, $user, with password-free sudo"
    chroot_run 60 id "$user" >/dev/null 2>&1 || chroot_run 60 useradd --create-home --shell /bin/bash "$user"
    printf '%s ALL=(ALL:ALL) NOPASSWD: ALL\n' "$user" >"$root/etc/sudoers.d/quorix-try"
    chmod 440 "$root/etc/sudoers.d/quorix-try"
    in_root=(chroot "$root" /usr/bin/env -i HOME="$user_home" PATH="$path"
        setpriv --reuid="$user" --regid="$user" --init-groups)
    step_done
fi
step "clone of $repository, branch $branch, into $clone"
case $repository in
    *://* | *@*:*)
        source_url=$repository ;;
    *)
        # A local checkout (also a worktree) travels into the root as a bundle,
        # so the root's own git makes the clone.
        git -C "$repository" bundle create "$root/tmp/quorix.bundle" "$branch" 2>/dev/null
        source_url=/tmp/quorix.bundle ;;
esac
if [ "$keep_clone" = 1 ] && [ -d "$root$clone/.git" ]; then
    chroot_run 600 git -c safe.directory="$clone" -C "$clone" fetch --quiet "$source_url" "$branch"
    chroot_run 60 git -c safe.directory="$clone" -C "$clone" checkout --quiet --detach FETCH_HEAD
    chroot_run 60 git -c safe.directory="$clone" -C "$clone" reset --quiet --hard FETCH_HEAD
    echo "kept the clone and its build folders"
else
    [ ! -e "$root$clone" ] || { echo "$clone exists in the root: give -k to keep it, or another root" >&2; exit 2; }
    chroot_run 600 git clone --quiet --branch "$branch" "$source_url" "$clone"
fi
rm -f "$root/tmp/quorix.bundle"
[ "$user" = root ] || chroot_run 120 chown -R "$user:$user" "$clone"
echo "at $(chroot_run 60 git -c safe.directory="$clone" -C "$clone" log -1 --format='%h %s')"
step_done

if [ -n "$prepare" ]; then
    step "preparation with the network: $prepare"
    # shellcheck disable=SC2016 # expanded by the root's shell
    bounded 1800 "${in_root[@]}" /bin/sh -c 'cd "$1" && eval "$2"' sh "$clone" "$prepare"
    step_done
fi

namespaces=(--pid --fork --kill-child --mount-proc="$root/proc")
loopback=()
if [ "$keep_network" != 1 ]; then
    namespaces+=(--net)
    # A new network namespace has its loopback down, and the tests serve on
    # it: the web page and Chromium's DevTools on 127.0.0.1.
    # shellcheck disable=SC2016 # expanded by that shell
    loopback=(/bin/sh -c 'ip link set lo up && exec "$@"' sh)
fi
step "run: $*"
# Stopping unshare (TERM, then KILL) ends its namespace, and with it every
# process the command started.
run_status=0
# shellcheck disable=SC2016 # expanded by the root's shell
bounded "$run_seconds" unshare "${namespaces[@]}" "${loopback[@]}" "${in_root[@]}" \
    /bin/sh -c 'cd "$0" && exec "$@"' "$clone" "$@" || run_status=$?
step_done
echo "=== [$release] exit status $run_status"
exit "$run_status"
