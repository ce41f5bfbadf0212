#!/bin/sh
# Builds the binary package with CPack and checks its control data and contents;
# the unpacked tree must pass the same checks as a direct installation. The
# package stays in BUILD_DIR/tests-install/deb for the apt check.
. "$(dirname "$0")/common.sh"
quorix_setup "$1" "$2" "$3" "$4"
CPACK=$5

out=$BUILD_DIR/tests-install/deb
rm -rf "$out"
mkdir -p "$out"
if ! (cd "$BUILD_DIR" && timeout -s KILL 240 flock "$BUILD_DIR/.install-lock" \
    "$CPACK" -G DEB -B "$out" >"$TMP/cpack.log" 2>&1); then
    cat "$TMP/cpack.log" >&2
    fail "cpack -G DEB failed"
fi
arch=$(dpkg --print-architecture)
deb=$out/quorix_1.0_$arch.deb
[ -f "$deb" ] || fail "no package $deb: $(ls "$out")"

field() {
    dpkg-deb --field "$deb" "$1"
}
timeout -s KILL 60 dpkg-deb --info "$deb" >"$TMP/info.txt" || fail "dpkg-deb --info"
[ "$(field Package)" = quorix ] || fail "package name $(field Package)"
[ "$(field Version)" = 1.0 ] || fail "version $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "architecture $(field Architecture)"
[ "$(field Section)" = games ] || fail "section $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no maintainer"
[ -n "$(field Description)" ] || fail "no description"
depends=$(field Depends)
note "Depends: $depends"
depends_names=$(printf '%s\n' "$depends" | sed 's/[,|]/\n/g' | sed 's/^ *//; s/[ :].*//')
# Each library the program links comes from a package the package depends on.
program=$BUILD_DIR/quorix
libraries=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$libraries" ] || fail "no linked libraries found in $program"
for library in $libraries; do
    path=$(ldconfig -p | awk -v name="$library" '$1 == name {print $NF; exit}')
    [ -n "$path" ] || fail "cannot find $library on this machine"
    # The package database may list a library under /lib or /usr/lib (merged /usr).
    real=$(readlink -f "$path")
    owner=
    for candidate in "$path" "$real" "${real#/usr}" "/usr$path"; do
        owner=$(dpkg -S "$candidate" 2>/dev/null | sed 's/:.*//' | head -n 1)
        [ -z "$owner" ] || break
    done
    [ -n "$owner" ] || fail "no package owns $path"
    printf '%s\n' "$depends_names" | grep -qx "$owner" || fail "Depends lacks $owner (for $library)"
done
# SDL opens the GLX library (libgl1) at run time; no link records it.
for package in libsdl1.2debian libgl1; do
    printf '%s\n' "$depends_names" | grep -qx "$package" || fail "Depends lacks $package"
done
if printf '%s\n' "$depends" | grep -q -- '-dev'; then
    fail "Depends names a development package: $depends"
fi

# Every entry belongs to root, and the program carries no debug sections.
owners=$(dpkg-deb --contents "$deb" | awk '{print $2}' | sort -u)
[ "$owners" = root/root ] || fail "owners in the package: $owners"
timeout -s KILL 120 dpkg-deb -x "$deb" "$TMP/root" || fail "dpkg-deb -x"
if readelf -S "$TMP/root/usr/lib/games/quorix/quorix" | grep -q '\.debug_info'; then
    fail "the packaged program is not stripped"
fi
verify_tree "$TMP/root"
note "package ok: $deb"
