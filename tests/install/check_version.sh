#!/bin/sh
# One version everywhere: debian/changelog's, the project's (CMake) and the
# one the program prints for -version must agree.
. "$(dirname "$0")/common.sh"
quorix_setup "$1" "$2" "$3" "$4"
project_version=$5

changelog_version=$(package_version)
[ -n "$changelog_version" ] || fail "debian/changelog names no version"
(cd "$TMP" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -k "$house_grace" 30 "$BUILD_DIR/quorix" -version) \
    >"$TMP/version.txt" 2>&1 || fail "quorix -version failed: $(cat "$TMP/version.txt")"
program_version=$(sed -n 's/^Version: //p' "$TMP/version.txt")
note "debian/changelog: $changelog_version, CMake: $project_version, quorix -version: $program_version"
[ "$changelog_version" = "$project_version" ] ||
    fail "debian/changelog names $changelog_version, the project (CMakeLists.txt) $project_version"
[ "$program_version" = "$project_version" ] ||
    fail "quorix -version prints $program_version, the project (CMakeLists.txt) is $project_version"
