#!/usr/bin/env bash
# Proves that the Debian packages build reproducibly: builds them twice
# (scripts/debian-build.sh, nocheck) in different folders, one after the other
# (so at different times), with a different umask, time zone and locale, and
# compares the binary package and its debug symbol package byte for byte.
# SOURCE_DATE_EPOCH is the date of debian/changelog's latest entry, as
# dpkg-buildpackage sets it; every file in the package must carry that time.
#
#   scripts/check-reproducible.sh [WORKDIR]   (default: a temporary folder)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=lib/house.sh
. "$here/scripts/lib/house.sh"
house_signals
work=${1:-}
if [ -z "$work" ]; then
    work=$(mktemp -d "${TMPDIR:-/tmp}/quorix-repro.XXXXXX")
    trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work"
work=$(cd "$work" && pwd)

version=$(house_version "$here")
arch=$(dpkg --print-architecture)
epoch=$(cd "$here" && dpkg-parsechangelog -S Timestamp)
echo "SOURCE_DATE_EPOCH from debian/changelog: $epoch ($(date -u -d "@$epoch"))"

# The first build runs in the C locale, the second in a German one of our own
# (the machine may hold only C): localedef writes it into the work folder
# (-c: its remarks on the locale's sources are no failure), LOCPATH points there.
locale=C.UTF-8
locpath=
if command -v localedef >/dev/null 2>&1; then
    mkdir -p "$work/locales"
    localedef -c -i de_DE -f UTF-8 "$work/locales/de_DE.UTF-8" >"$work/localedef.log" 2>&1 || true
    if [ -f "$work/locales/de_DE.UTF-8/LC_CTYPE" ]; then
        locale=de_DE.UTF-8
        locpath=$work/locales
    fi
fi

# build NAME UMASK TZ LOCALE LOCPATH: one build in its own, differently deep folder.
build() {
    local name=$1 mask=$2 zone=$3 lang=$4 path=$5
    local tmp=$work/$name/deeper/folder-$RANDOM
    mkdir -p "$tmp"
    echo "=== build $name: $(date -u +%T) UTC, umask $mask, TZ=$zone, LC_ALL=$lang, in $tmp"
    # Not in a subshell: a TERM must reach bounded at once. LOCPATH is set
    # with the locale, so that the build's shell finds it too.
    # shellcheck disable=SC2016 # expanded by the inner shell
    bounded 3600 env -u SOURCE_DATE_EPOCH ${path:+LOCPATH="$path"} TZ="$zone" LC_ALL="$lang" LANG="$lang" \
        TMPDIR="$tmp" sh -c 'umask "$1" && shift && exec "$@"' sh "$mask" \
        "$here/scripts/debian-build.sh" -n "$work/$name/out"
}
build first 0022 UTC C ""
build second 0002 Pacific/Kiritimati "$locale" "$locpath"

status=0
for package in "quorix_${version}_$arch.deb" "quorix-dbgsym_${version}_$arch.deb"; do
    first=$work/first/out/$package
    second=$work/second/out/$package
    if cmp -s "$first" "$second"; then
        echo "identical: $package ($(stat -c %s "$first") bytes, sha256 $(sha256sum <"$first" | cut -c1-16)...)"
    else
        status=1
        echo "DIFFERENT: $package" >&2
        for side in first second; do
            dpkg-deb --contents "$work/$side/out/$package" >"$work/$side.contents"
            dpkg-deb -x "$work/$side/out/$package" "$work/$side/tree"
        done
        diff "$work/first.contents" "$work/second.contents" >&2 || true
        diff -r "$work/first/tree" "$work/second/tree" >&2 || true
    fi
    # Every entry carries the changelog's time, none the build's.
    newer=$(dpkg-deb --fsys-tarfile "$first" | tar -tv --full-time --utc | awk -v when="$(date -u -d "@$epoch" '+%F %T')" '$4 " " $5 != when')
    if [ -n "$newer" ]; then
        status=1
        printf 'entries of %s not dated SOURCE_DATE_EPOCH:\n%s\n' "$package" "$newer" >&2
    fi
done
[ "$status" = 0 ] && echo "reproducible: both packages byte for byte identical"
exit "$status"
