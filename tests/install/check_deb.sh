#!/bin/sh
# Builds the Debian source and binary packages as a Debian builder does
# (scripts/debian-build.sh: dpkg-buildpackage with the build's own tests, so a
# test that cannot run in a package build fails here) and checks
# them: control data, dependencies, the source holding exactly the tracked
# files, the stripped program and its debug symbols, and the unpacked tree
# against the same checks as a direct installation. The packages stay in
# BUILD_DIR/tests-install/deb for the lintian and apt checks.
. "$(dirname "$0")/common.sh"
quorix_setup "$@"

out=$BUILD_DIR/tests-install/deb
if ! bounded 1500 "$SOURCE_DIR/scripts/debian-build.sh" "$out" >"$TMP/build.txt" 2>&1; then
    cat "$TMP/build.txt" >&2
    fail "the package build failed"
fi
# The package's compile commands keep IEEE double arithmetic, as every build's must
# (cmake/Maths.cmake): debhelper's build log shows each one.
compiles=$(grep -E '(c\+\+|g\+\+|clang\+\+)[^ ]* .* -c [^ ]+\.cpp' "$out/build.log" || true)
[ -n "$compiles" ] || fail "no compile commands in $out/build.log"
unflagged=$(printf '%s\n' "$compiles" | grep -v -e '-ffp-contract=off' || true)
[ -z "$unflagged" ] || fail "compiled without -ffp-contract=off: $(printf '%s\n' "$unflagged" | head -n 1)"
unflagged=$(printf '%s\n' "$compiles" | grep -v -e '-fno-fast-math' || true)
[ -z "$unflagged" ] || fail "compiled without -fno-fast-math: $(printf '%s\n' "$unflagged" | head -n 1)"
arch=$(dpkg --print-architecture)
version=$(package_version)
deb=$out/quorix_${version}_$arch.deb
dbgsym=$out/quorix-dbgsym_${version}_$arch.deb
[ -f "$deb" ] || fail "no package $deb: $(ls "$out")"
[ -f "$dbgsym" ] || fail "no debug symbol package $dbgsym: $(ls "$out")"

field() {
    dpkg-deb --field "$deb" "$1"
}
[ "$(field Package)" = quorix ] || fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || fail "version $(field Version), debian/changelog says $version"
[ "$(field Architecture)" = "$arch" ] || fail "architecture $(field Architecture)"
[ "$(field Section)" = games ] || fail "section $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no maintainer"
[ -n "$(field Description)" ] || fail "no description"

timeout -k "$house_grace" 120 dpkg-deb -x "$deb" "$TMP/root" || fail "dpkg-deb -x"
program=$TMP/root/usr/lib/games/quorix/quorix

depends=$(field Depends)
note "Depends: $depends"
depends_names=$(printf '%s\n' "$depends" | sed 's/[,|]/\n/g' | sed 's/^ *//; s/[ :].*//')
# Each library the program links comes from a package the package depends on.
libraries=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$libraries" ] || fail "no linked libraries found in $program"
# ldconfig lives in /sbin, which a regular user's PATH leaves out.
ldconfig=$(PATH=$PATH:/usr/sbin:/sbin command -v ldconfig) || fail "ldconfig is not installed"
for library in $libraries; do
    path=$("$ldconfig" -p | awk -v name="$library" '$1 == name {print $NF; exit}')
    [ -n "$path" ] || fail "cannot find $library on this machine"
    # The package database may list a library under /lib or /usr/lib (merged /usr).
    real=$(readlink -f "$path")
    owner=
    for candidate in "$path" "$real" "${real#/usr}" "/usr$path"; do
        owner=$(dpkg -S "$candidate" 2>/dev/null | sed 's/:.*//' | head -n 1)
        [ -z "$owner" ] || break
    done
    [ -n "$owner" ] || fail "no package owns $path"
    # Debian 13 renamed some libraries (libpng16-16t64) and keeps the old name provided.
    printf '%s\n' "$depends_names" | grep -qx "$owner" || fail "Depends lacks $owner (for $library)"
done
# SDL opens the GLX library (libgl1) at run time; no link records it.
for package in libsdl1.2debian libgl1; do
    printf '%s\n' "$depends_names" | grep -qx "$package" || fail "Depends lacks $package"
done
if printf '%s\n' "$depends" | grep -q -- '-dev'; then
    fail "Depends names a development package: $depends"
fi

# Every entry belongs to root; the program is stripped and its debug symbols
# are in the debug package under its build id.
owners=$(dpkg-deb --contents "$deb" | awk '{print $2}' | sort -u)
[ "$owners" = root/root ] || fail "owners in the package: $owners"
if readelf -S "$program" | grep -q '\.debug_info'; then
    fail "the packaged program is not stripped"
fi
build_id=$(readelf -n "$program" | sed -n 's/.*Build ID: *\([0-9a-f]*\).*/\1/p')
[ -n "$build_id" ] || fail "the program has no build id"
debug_file=usr/lib/debug/.build-id/$(printf '%s' "$build_id" | cut -c1-2)/$(printf '%s' "$build_id" | cut -c3-).debug
timeout -k "$house_grace" 120 dpkg-deb -x "$dbgsym" "$TMP/debug" || fail "dpkg-deb -x on the debug package"
[ -f "$TMP/debug/$debug_file" ] || fail "the debug package lacks $debug_file"
readelf -S "$TMP/debug/$debug_file" 2>/dev/null | grep -q '\.debug_info' || fail "$debug_file holds no debug information"

# The source package is what git tracks, nothing built or left over (git's
# own files such as .gitignore stay out, as dpkg-source leaves them out).
if command -v git >/dev/null 2>&1 && git -C "$SOURCE_DIR" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    tar -tJf "$out/quorix_$version.tar.xz" | grep -v '/$' | sed 's|^[^/]*/||' | LC_ALL=C sort >"$TMP/source.txt"
    (cd "$SOURCE_DIR" && git -c core.quotePath=false ls-files --cached --deduplicate | while IFS= read -r name; do
        [ -e "$name" ] && printf '%s\n' "$name"
    done) | grep -Ev '(^|/)\.(gitignore|gitattributes|gitmodules|gitreview|mailmap)$' | LC_ALL=C sort >"$TMP/tracked.txt"
    if ! diff -u "$TMP/tracked.txt" "$TMP/source.txt" >"$TMP/source.diff"; then
        cat "$TMP/source.diff" >&2
        fail "the source package differs from the tracked files (- missing, + extra)"
    fi
else
    note "not a git checkout: the source package's file list is not compared"
fi

verify_tree "$TMP/root" package
note "package ok: $deb"
