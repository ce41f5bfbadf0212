#!/usr/bin/env bash
# Builds QUORIX's Debian source and binary packages (dpkg-buildpackage -us -uc)
# from exactly the files git tracks in this checkout (uncommitted edits to them
# included, nothing built, ignored or untracked), in a fresh folder.
#
#   scripts/debian-build.sh [options] OUTDIR
#     OUTDIR        receives quorix_<version>.dsc, .tar.xz, _<arch>.deb,
#                   quorix-dbgsym_<version>_<arch>.deb, quorix-server_ and
#                   quorix-server-dbgsym_<version>_<arch>.deb, .buildinfo, .changes
#                   and build.log. Made if missing; it must be empty or hold
#                   only what earlier runs of this script wrote there (those
#                   files are replaced): a folder holding anything else is
#                   refused and left as it is.
#   -n              DEB_BUILD_OPTIONS=nocheck: skip the tests of the build
#   -l              run lintian on the .changes afterwards: no error and no
#                   warning may remain (Debian 12's lintian may only warn that
#                   the Standards-Version is newer than it knows)
#   -c RELEASE      build with sbuild in a clean root of RELEASE (bookworm or
#                   trixie): only the essential packages, build-essential and
#                   the Build-Depends, without the network, as the user who
#                   runs this (sbuild's unshare mode: no root needed, but
#                   subordinate ids in /etc/subuid and /etc/subgid; packages
#                   sbuild, mmdebstrap, uidmap). With -l lintian runs in that
#                   root too.
#   -a              with -c: then autopkgtest runs the tests in debian/tests
#                   against the built package in a fresh copy of that root
#                   (autopkgtest's unshare server; the tarball's path holds
#                   no space)
#   -r TARBALL      with -c: the root, a tarball mmdebstrap makes when it is
#                   missing (default: sbuild's own place,
#                   ~/.cache/sbuild/RELEASE-ARCH.tar.zst, kept for later builds)
#   -t SECONDS      bound for the package build (default 3600)
#
# Without -c the build runs here, as whoever runs the script (root is not
# needed: the package declares Rules-Requires-Root: no); the test command
# builds so, on the machine it has just set up, where sbuild would first spend
# minutes making a root. A TERM or INT stops
# the build and everything it started (TERM, a grace period, then KILL).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=lib/house.sh
. "$here/scripts/lib/house.sh"

usage() {
    sed -n '2,/^set -euo/{/^#/s/^# \{0,1\}//p}' "$0" >&2
    exit 2
}

nocheck=0
lintian=0
autopkgtest=0
release=
tarball=
build_seconds=3600
while getopts 'nlac:r:t:h' option; do
    case $option in
        n) nocheck=1 ;;
        l) lintian=1 ;;
        a) autopkgtest=1 ;;
        c) release=$OPTARG ;;
        r) tarball=$OPTARG ;;
        t) build_seconds=$OPTARG ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))
[ $# = 1 ] || usage
if [ -n "$release" ]; then
    case $release in
        bookworm | trixie) ;;
        *) echo "unknown release '$release' (bookworm or trixie)" >&2; exit 2 ;;
    esac
else
    if [ "$autopkgtest" = 1 ] || [ -n "$tarball" ]; then echo "-a and -r need -c" >&2; exit 2; fi
fi

version=$(house_version "$here")
arch=$(dpkg --print-architecture)
house_signals

# What this script writes into OUTDIR, and nothing else: a folder holding
# other files is not ours to fill.
ours() {
    case $1 in
        quorix_*.dsc | quorix_*.tar.xz | quorix_*.deb | quorix-dbgsym_*.deb | quorix-server_*.deb | \
            quorix-server-dbgsym_*.deb | quorix_*.buildinfo | \
            quorix_*.changes | quorix_*.build | build.log | lintian.txt) return 0 ;;
        *) return 1 ;;
    esac
}
mkdir -p "$1"
out=$(cd "$1" && pwd)
for file in "$out"/* "$out"/.[!.]*; do
    [ -e "$file" ] || [ -L "$file" ] || continue
    if [ -d "$file" ] || ! ours "$(basename "$file")"; then
        echo "refusing $out: it holds $(basename "$file"), which this script did not make" >&2
        echo "(give an empty or new folder)" >&2
        exit 2
    fi
done
for file in "$out"/*; do
    [ ! -f "$file" ] || rm -f "$file"
done

# lintian's own verdict: no error and no warning (its status). A Debian
# release older than the package's Standards-Version only warns that it knows
# no newer policy: that tag is left out.
lintian_verdict="--fail-on error,warning --suppress-tags newer-standards-version"
lintian_report="--display-info --tag-display-limit 0"

# Parallel as the test command builds (QUORIX_JOBS, else every core).
options="parallel=${QUORIX_JOBS:-$(nproc)}"
[ "$nocheck" = 0 ] || options="$options nocheck"

work=$(mktemp -d "${TMPDIR:-/tmp}/quorix-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The tracked files of the checkout, as they are now.
mkdir -p "$work/quorix-$version"
git -C "$here" ls-files -z --cached --deduplicate |
    (cd "$here" && tar --null --no-recursion --ignore-failed-read -T - -cf - 2>/dev/null) |
    tar -xf - -C "$work/quorix-$version"

check_outputs() {
    local name
    for name in "quorix_$version.dsc" "quorix_$version.tar.xz" "quorix_${version}_$arch.deb" \
        "quorix-dbgsym_${version}_$arch.deb" "quorix_${version}_$arch.changes"; do
        [ -f "$out/$name" ] || { echo "the build made no $name" >&2; return 1; }
    done
}

if [ -z "$release" ]; then
    echo "building quorix $version in $work (DEB_BUILD_OPTIONS=$options)"
    if ! bounded "$build_seconds" env --chdir="$work/quorix-$version" DEB_BUILD_OPTIONS="$options" \
        dpkg-buildpackage -us -uc >"$out/build.log" 2>&1; then
        tail -n 60 "$out/build.log" >&2
        echo "dpkg-buildpackage failed (log: $out/build.log)" >&2
        exit 1
    fi
    find "$work" -maxdepth 1 -type f -exec mv -t "$out" {} +
    check_outputs
    if [ "$lintian" = 1 ]; then
        echo "lintian $(lintian --print-version) on quorix_${version}_$arch.changes:"
        lintian_status=0
        # shellcheck disable=SC2086 # the options are words
        bounded 900 lintian $lintian_verdict $lintian_report "$out/quorix_${version}_$arch.changes" \
            >"$out/lintian.txt" 2>&1 || lintian_status=$?
        cat "$out/lintian.txt"
        [ "$lintian_status" = 0 ] || { echo "lintian reports errors or warnings" >&2; exit 1; }
        echo "lintian: no error, no warning"
    fi
    exit 0
fi

# In a clean root: sbuild in its unshare mode, the root a tarball made by
# mmdebstrap (--variant=buildd: the essential packages and build-essential).
for tool in sbuild mmdebstrap newuidmap; do
    command -v "$tool" >/dev/null || { echo "$0 -c needs $tool (packages sbuild, mmdebstrap, uidmap)" >&2; exit 2; }
done
[ -n "$tarball" ] || tarball=${XDG_CACHE_HOME:-$HOME/.cache}/sbuild/$release-$arch.tar.zst
mirror=$(house_mirror)
if [ ! -s "$tarball" ]; then
    echo "=== mmdebstrap --variant=buildd $release $tarball $mirror ($(date +%T))"
    mkdir -p "$(dirname "$tarball")"
    # The updates and security suites too, as on an installed machine. The
    # name being made keeps the tarball's ending: mmdebstrap picks the format
    # by it (a name ending otherwise becomes a folder).
    part=$(dirname "$tarball")/.part-$(basename "$tarball")
    bounded 1800 mmdebstrap --mode=unshare --variant=buildd "$release" "$part" \
        "deb $mirror $release main" "deb $mirror $release-updates main" \
        "deb ${mirror%/debian}/debian-security $release-security main" >"$work/mmdebstrap.log" 2>&1 ||
        { tail -n 30 "$work/mmdebstrap.log" >&2; rm -rf "$part"; echo "mmdebstrap failed" >&2; exit 1; }
    mv "$part" "$tarball"
fi

# The source package first: sbuild builds from a .dsc.
echo "=== dpkg-source -b ($(date +%T))"
(cd "$work" && dpkg-source -b "quorix-$version" >/dev/null)
sbuild_args=(--chroot-mode=unshare --chroot="$tarball" --dist="$release" --arch="$arch"
    --arch-all --no-source --build-dir="$work/out" --no-apt-upgrade --no-apt-distupgrade
    --nolog --verbose)
[ "$nocheck" = 0 ] || sbuild_args+=(--profiles=nocheck)
if [ "$lintian" = 1 ]; then
    # sbuild names the root's release in the .changes, where debian/changelog
    # names unstable: lintian's note on that mismatch is sbuild's doing.
    sbuild_args+=(--run-lintian
        "--lintian-opts=$lintian_verdict,distribution-and-changes-mismatch $lintian_report")
else
    sbuild_args+=(--no-run-lintian)
fi
if [ "$autopkgtest" = 1 ]; then
    # autopkgtest's unshare server runs as this user (no sudo) in a fresh
    # copy of the same root; -U first updates its package lists, which the
    # root is made without.
    sbuild_args+=(--run-autopkgtest "--autopkgtest-opts=-U -- unshare --tarball $tarball" --autopkgtest-root-args=)
else
    sbuild_args+=(--no-run-autopkgtest)
fi
# sbuild's status is lintian's and autopkgtest's verdict too (its own
# settings; they have no command-line option).
cat >"$work/sbuild.conf" <<'CONF'
$lintian_require_success = 1;
$autopkgtest_require_success = 1;
1;
CONF
mkdir -p "$work/out"
echo "=== sbuild ${sbuild_args[*]} ($(date +%T))"
status=0
bounded "$build_seconds" env DEB_BUILD_OPTIONS="$options" SBUILD_CONFIG="$work/sbuild.conf" \
    sbuild "${sbuild_args[@]}" "$work/quorix_$version.dsc" >"$out/build.log" 2>&1 || status=$?
find "$work/out" -maxdepth 1 -type f -name 'quorix*' ! -name '*.build' -exec cp -t "$out" {} +
cp "$work/quorix_$version.dsc" "$work/quorix_$version.tar.xz" "$out/"
[ "$status" = 0 ] || { tail -n 60 "$out/build.log" >&2; echo "sbuild failed (status $status, log: $out/build.log)" >&2; exit 1; }
check_outputs
echo "=== built ($(date +%T)): $(cd "$out" && echo ./*.deb ./*.dsc)"
[ "$lintian" = 0 ] || echo "lintian in the root: no error, no warning"
[ "$autopkgtest" = 0 ] || echo "autopkgtest: every test passed"
