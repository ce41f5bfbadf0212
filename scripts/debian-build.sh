#!/usr/bin/env bash
# Builds QUORIX's Debian source and binary packages (dpkg-buildpackage -us -uc)
# from exactly the files git tracks in this checkout (uncommitted edits to them
# included, nothing built, ignored or untracked), in a fresh folder.
#
#   scripts/debian-build.sh [options] OUTDIR
#     OUTDIR        receives quorix_<version>.dsc, .tar.xz, _<arch>.deb,
#                   quorix-dbgsym_<version>_<arch>.deb, .buildinfo, .changes
#                   and build.log (made if missing; emptied first)
#   -n              DEB_BUILD_OPTIONS=nocheck: skip the tests of the build
#   -l              run lintian on the .changes afterwards: no error and no
#                   warning may remain (Debian 12's lintian may only warn that
#                   the Standards-Version is newer than it knows)
#   -c RELEASE      build in a clean root of RELEASE (bookworm or trixie) that
#                   holds only build-essential and the Build-Depends, as a
#                   regular user and without the network; lintian (with -l)
#                   is installed there after the build. Needs root,
#                   debootstrap and the mirror of the host's apt sources.
#   -a              with -c: afterwards install the package and what its tests
#                   need in the root and run autopkgtest there (null virt
#                   server: the root is the testbed), without the network
#   -r ROOT         with -c: the root to use (made if missing, reused if it
#                   holds a system; default a temporary one, removed after)
#   -t SECONDS      bound for the package build (default 3600)
#
# Without -c the build runs here, as whoever runs the script (root is not
# needed: the package declares Rules-Requires-Root: no).
set -euo pipefail

usage() {
    sed -n '2,/^set -euo/{/^#/s/^# \{0,1\}//p}' "$0" >&2
    exit 2
}

nocheck=0
lintian=0
autopkgtest=0
release=
root=
build_seconds=3600
while getopts 'nlac:r:t:h' option; do
    case $option in
        n) nocheck=1 ;;
        l) lintian=1 ;;
        a) autopkgtest=1 ;;
        c) release=$OPTARG ;;
        r) root=$OPTARG ;;
        t) build_seconds=$OPTARG ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))
[ $# = 1 ] || usage
mkdir -p "$1"
out=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)

version=$(sed -n '1s/^quorix (\([^)]*\)).*/\1/p' "$here/debian/changelog")
[ -n "$version" ] || { echo "cannot read the version from debian/changelog" >&2; exit 1; }
arch=$(dpkg --print-architecture)

# bounded SECONDS COMMAND...: COMMAND under timeout (TERM, then KILL 30 s
# later); a TERM or INT to this script is passed on to timeout, which leads a
# process group of its own and stops all of it.
bounded() {
    local seconds=$1 pid status
    shift
    timeout -k 30 "$seconds" "$@" <&0 &
    pid=$!
    trap 'kill -TERM "$pid" 2>/dev/null' INT TERM
    while :; do
        status=0
        wait "$pid" || status=$?
        kill -0 "$pid" 2>/dev/null || break
    done
    trap 'exit 130' INT TERM
    return "$status"
}
trap 'exit 130' INT TERM

# export_source DIR: the tracked files of the checkout, as they are now.
export_source() {
    mkdir -p "$1"
    git -C "$here" ls-files -z --cached --deduplicate |
        (cd "$here" && tar --null --no-recursion --ignore-failed-read -T - -cf - 2>/dev/null) |
        tar -xf - -C "$1"
}

# run_lintian CHANGES: lintian's verdict, with its notes, on the .changes.
run_lintian() {
    local changes=$1 status=0
    lintian --display-info --tag-display-limit 0 "$changes" >"$out/lintian.txt" 2>&1 || status=$?
    echo "lintian $(lintian --print-version) on $(basename "$changes"):"
    cat "$out/lintian.txt"
    # A Debian release older than the Standards-Version knows no newer policy.
    if grep '^[EW]: ' "$out/lintian.txt" | grep -qv ' newer-standards-version '; then
        echo "lintian reports errors or warnings" >&2
        return 1
    fi
    [ "$status" = 0 ] || { echo "lintian ended with status $status" >&2; return 1; }
    echo "lintian: no error, no warning"
}

check_outputs() {
    local name
    for name in "quorix_$version.dsc" "quorix_$version.tar.xz" "quorix_${version}_$arch.deb" \
        "quorix-dbgsym_${version}_$arch.deb" "quorix_${version}_$arch.changes"; do
        [ -f "$out/$name" ] || { echo "the build made no $name" >&2; return 1; }
    done
}

rm -rf "${out:?}"/*
# Parallel as the test command builds (QUORIX_JOBS, else every core).
options="parallel=${QUORIX_JOBS:-$(nproc)}"
[ "$nocheck" = 0 ] || options="$options nocheck"

if [ -z "$release" ]; then
    work=$(mktemp -d "${TMPDIR:-/tmp}/quorix-deb.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    export_source "$work/quorix-$version"
    echo "building quorix $version in $work (DEB_BUILD_OPTIONS=$options)"
    if ! (cd "$work/quorix-$version" && DEB_BUILD_OPTIONS=$options \
        bounded "$build_seconds" dpkg-buildpackage -us -uc) >"$out/build.log" 2>&1; then
        tail -n 60 "$out/build.log" >&2
        echo "dpkg-buildpackage failed (log: $out/build.log)" >&2
        exit 1
    fi
    find "$work" -maxdepth 1 -type f -exec mv -t "$out" {} +
    check_outputs
    [ "$lintian" = 0 ] || run_lintian "$out/quorix_${version}_$arch.changes"
    exit 0
fi

# A clean root of the release: only build-essential and the Build-Depends.
case $release in
    bookworm | trixie) ;;
    *) echo "unknown release '$release' (bookworm or trixie)" >&2; exit 2 ;;
esac
[ "$(id -u)" = 0 ] || { echo "$0 -c needs root (debootstrap, chroot, mounts)" >&2; exit 2; }
if [ "${QUORIX_DEBIAN_BUILD_NS:-}" != 1 ]; then
    # Mounts live in a private namespace and vanish with the script.
    args=(-c "$release" -t "$build_seconds")
    [ -z "$root" ] || args+=(-r "$root")
    [ "$nocheck" = 0 ] || args+=(-n)
    [ "$lintian" = 0 ] || args+=(-l)
    [ "$autopkgtest" = 0 ] || args+=(-a)
    QUORIX_DEBIAN_BUILD_NS=1 exec unshare --mount --propagation private "$0" "${args[@]}" "$out"
fi

mirror=$(sed -n 's/^URIs: *\([^ ]*debian\)$/\1/p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)
[ -n "$mirror" ] || mirror=http://deb.debian.org/debian
temporary_root=0
if [ -z "$root" ]; then
    root=$(mktemp -d /var/tmp/quorix-build-"$release".XXXXXX)
    # mktemp's folder is private (0700); a root's / must be open to its users.
    chmod 755 "$root"
    temporary_root=1
fi
root=$(realpath -m "$root")
case $root in
    / | /usr | /usr/* | /etc | /etc/* | /home | /root | /var) echo "refusing the root $root" >&2; exit 2 ;;
esac
cleanup() {
    status=$?
    findmnt -rn -o TARGET | grep -F "$root/" | sort -r | while IFS= read -r target; do
        umount -l "$target" 2>/dev/null || true
    done
    if [ "$temporary_root" = 1 ] && ! findmnt -rn -o TARGET | grep -qF "$root/"; then
        rm -rf --one-file-system "$root"
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

in_root() {
    local seconds=$1
    shift
    timeout -k 30 "$seconds" chroot "$root" /usr/bin/env -i \
        HOME=/root TERM=dumb LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}

if [ -x "$root/bin/sh" ] && [ -f "$root/etc/debian_version" ]; then
    echo "=== reusing the root $root (Debian $(cat "$root/etc/debian_version"))"
else
    echo "=== debootstrap --variant=minbase $release $root $mirror ($(date +%T))"
    mkdir -p "$root"
    timeout -k 30 1800 debootstrap --variant=minbase "$release" "$root" "$mirror" >"$out/debootstrap.log" 2>&1 ||
        { tail -n 30 "$out/debootstrap.log" >&2; exit 1; }
    cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror $release main
deb $mirror $release-updates main
deb ${mirror%/debian}/debian-security $release-security main
EOF
fi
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
cp -L /etc/resolv.conf "$root/etc/resolv.conf"

build_home=/home/builder
rm -rf "${root:?}$build_home/src"
export_source "$root$build_home/src/quorix-$version"

echo "=== build-essential and the Build-Depends ($(date +%T))"
in_root 900 apt-get update -qq
in_root 900 apt-get install -y -qq --no-install-recommends build-essential >/dev/null
profile=()
[ "$nocheck" = 0 ] || profile=(-P nocheck)
in_root 900 apt-get build-dep -y -qq --no-install-recommends "${profile[@]}" "$build_home/src/quorix-$version" >/dev/null
in_root 60 id builder >/dev/null 2>&1 || in_root 60 useradd --home-dir "$build_home" --shell /bin/bash builder
in_root 60 chown -R builder:builder "$build_home"
in_root 60 dpkg-query -W -f='${Package} ${Version}\n' >"$out/root-packages.txt"
echo "$(wc -l <"$out/root-packages.txt") packages in the root"

echo "=== dpkg-buildpackage -us -uc as builder, without the network ($(date +%T))"
if ! bounded "$build_seconds" unshare --net chroot "$root" /usr/bin/env -i \
    HOME="$build_home" USER=builder LOGNAME=builder TERM=dumb LANG=C.UTF-8 DEB_BUILD_OPTIONS="$options" \
    PATH=/usr/local/bin:/usr/bin:/bin \
    setpriv --reuid=builder --regid=builder --init-groups \
    /bin/sh -c 'cd "$1" && dpkg-buildpackage -us -uc' sh "$build_home/src/quorix-$version" \
    >"$out/build.log" 2>&1; then
    tail -n 60 "$out/build.log" >&2
    echo "dpkg-buildpackage failed (log: $out/build.log)" >&2
    exit 1
fi
find "$root$build_home/src" -maxdepth 1 -type f -exec cp -t "$out" {} +
check_outputs
echo "=== built ($(date +%T)): $(cd "$out" && ls ./*.deb ./*.dsc | tr '\n' ' ')"
cp "$out"/quorix* "$root/tmp/"

if [ "$lintian" = 1 ]; then
    in_root 900 apt-get install -y -qq --no-install-recommends lintian >/dev/null
    status=0
    in_root 900 lintian --display-info --tag-display-limit 0 "/tmp/quorix_${version}_$arch.changes" \
        >"$out/lintian.txt" 2>&1 || status=$?
    echo "lintian $(in_root 60 lintian --print-version) in the root, on the .changes:"
    cat "$out/lintian.txt"
    if grep '^[EW]: ' "$out/lintian.txt" | grep -qv ' newer-standards-version '; then
        echo "lintian reports errors or warnings" >&2
        exit 1
    fi
    [ "$status" = 0 ] || { echo "lintian ended with status $status" >&2; exit 1; }
    echo "lintian: no error, no warning"
fi

if [ "$autopkgtest" = 1 ]; then
    echo "=== autopkgtest in the root ($(date +%T))"
    # Its test dependencies come with the network; the run itself goes
    # without, so the tests' X server meets no other.
    depends=$(sed -n 's/^Depends: //p' "$here/debian/tests/control" | tr ',' '\n' |
        sed 's/^ *//; s/ *$//' | grep -vx quorix | sort -u | tr '\n' ' ')
    # shellcheck disable=SC2086 # one word per package
    in_root 900 apt-get install -y -qq --no-install-recommends autopkgtest $depends \
        "/tmp/quorix_${version}_$arch.deb" >/dev/null
    status=0
    timeout -k 30 1200 unshare --net chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        autopkgtest --output-dir /tmp/autopkgtest-out "/tmp/quorix_${version}_$arch.changes" -- null \
        >"$out/autopkgtest.log" 2>&1 || status=$?
    cat "$out/autopkgtest.log"
    [ "$status" = 0 ] || { echo "autopkgtest failed (status $status)" >&2; exit 1; }
    echo "autopkgtest: every test passed"
fi
