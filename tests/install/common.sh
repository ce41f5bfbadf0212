# shellcheck shell=sh
# Helpers shared by the install and packaging checks (sourced, POSIX sh).
# Each check is called as: <check>.sh SOURCE_DIR BUILD_DIR CMAKE APP_ID [...]

set -u
# shellcheck source=../../scripts/lib/house.sh
. "$(dirname "$0")/../../scripts/lib/house.sh"

fail() {
    printf 'FAIL: %s\n' "$*" >&2
    exit 1
}

note() {
    printf '%s\n' "$*"
}

skip() {
    printf 'SKIP: %s\n' "$*"
    exit 77
}

quorix_setup() {
    SOURCE_DIR=$1
    BUILD_DIR=$2
    CMAKE=$3
    APP_ID=$4
    TMP=$(mktemp -d "${TMPDIR:-/tmp}/quorix-install.XXXXXX") || fail "no temporary directory"
    trap quorix_cleanup EXIT
    house_signals
}

# quorix_cleanup: what a check leaves behind goes: the game play_once started
# (its bound leads its process group) and the temporary folder.
play_bound=
quorix_stop_play() {
    [ -z "$play_bound" ] || house_stop "$play_bound"
    play_bound=
}
quorix_cleanup() {
    quorix_stop_play
    rm -rf "$TMP"
}

# The package's version: the one debian/changelog names first.
package_version() {
    house_version "$SOURCE_DIR"
}

# Installs the build into DESTDIR $1 (may be empty) under prefix $2. Installs
# from one build tree are serialised: each rewrites the tree's install manifest.
install_build() {
    if ! DESTDIR=$1 timeout -k "$house_grace" 120 flock "$BUILD_DIR/.install-lock" \
        "$CMAKE" --install "$BUILD_DIR" --prefix "$2" >"$TMP/install.log" 2>&1; then
        cat "$TMP/install.log" >&2
        fail "cmake --install failed"
    fi
}

# Data files of the source tree that an installation must carry, one per line,
# relative to files/ (hidden files and editor leftovers stay behind).
source_data_files() {
    [ -d "$SOURCE_DIR/files" ] || return 0
    (cd "$SOURCE_DIR/files" && find . -name '.?*' -prune -o -type f ! -name '*~' ! -name '*.swp' -print) |
        sed 's|^\./||' | LC_ALL=C sort
}

# Every file an installation under usr/ must hold, and nothing else; the
# package ($1 = package) adds the copyright file and the changelog.
expected_files() {
    {
        if [ "$1" = package ]; then
            printf '%s\n' usr/share/doc/quorix/copyright usr/share/doc/quorix/changelog.gz
        fi
        printf '%s\n' \
            usr/games/quorix \
            usr/lib/games/quorix/quorix \
            usr/share/man/man6/quorix.6.gz \
            "usr/share/applications/$APP_ID.desktop" \
            "usr/share/metainfo/$APP_ID.metainfo.xml" \
            "usr/share/icons/hicolor/48x48/apps/$APP_ID.png" \
            "usr/share/icons/hicolor/64x64/apps/$APP_ID.png" \
            "usr/share/icons/hicolor/128x128/apps/$APP_ID.png" \
            "usr/share/icons/hicolor/scalable/apps/$APP_ID.svg"
        source_data_files | sed 's|^|usr/share/games/quorix/files/|'
    } | LC_ALL=C sort
}

# Width and height of a PNG file from its header, as "W H"; fails on a non-PNG.
png_size() {
    signature=$(od -An -tx1 -N8 "$1" | tr -d ' \n')
    [ "$signature" = 89504e470d0a1a0a ] || fail "$1 is not a PNG file"
    # shellcheck disable=SC2046 # the eight header bytes become the positional parameters
    set -- $(od -An -tu1 -j16 -N8 "$1")
    printf '%s %s\n' $(($1 * 16777216 + $2 * 65536 + $3 * 256 + $4)) $(($5 * 16777216 + $6 * 65536 + $7 * 256 + $8))
}

# The package's copyright file and changelog under $1/usr/share/doc/quorix.
verify_package_docs() {
    # Licence and changelog: the copyright file in the machine-readable format
    # with the whole licence of LICENSE, the changelog the package was built from.
    copyright=$1/usr/share/doc/quorix/copyright
    head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
        fail "the copyright file is not in the machine-readable format"
    grep -qx 'Copyright: 2026 The QUORIX developers' "$copyright" || fail "the copyright file lacks the copyright line"
    [ "$(grep -c '^License: Expat$' "$copyright")" = 2 ] || fail "the copyright file does not name the licence twice (files, text)"
    sed -n '/^ Permission/,$p' "$copyright" | sed 's/^ //; s/^\.$//' >"$TMP/license.found"
    sed -n '/^Permission/,$p' "$SOURCE_DIR/LICENSE" >"$TMP/license.expected"
    [ -s "$TMP/license.expected" ] || fail "LICENSE holds no licence text"
    cmp -s "$TMP/license.expected" "$TMP/license.found" || fail "the copyright file's licence text differs from LICENSE"
    changelog=$1/usr/share/doc/quorix/changelog.gz
    gzip -cd "$changelog" >"$TMP/changelog" || fail "the changelog is not gzip data"
    cmp -s "$TMP/changelog" "$SOURCE_DIR/debian/changelog" || fail "the installed changelog is not debian/changelog"
}

# Checks an installation laid out under $1/usr with the prefix /usr, made by
# cmake --install into a DESTDIR ($2 = install) or unpacked from the package
# ($2 = package).
verify_tree() {
    root=$1
    kind=$2

    (cd "$root" && find . -type f -o -type l) | sed 's|^\./||' | LC_ALL=C sort >"$TMP/found.txt"
    expected_files "$kind" >"$TMP/expected.txt"
    if ! diff -u "$TMP/expected.txt" "$TMP/found.txt" >"$TMP/tree.diff"; then
        cat "$TMP/tree.diff" >&2
        fail "installed files differ from the expected list (- missing, + unexpected)"
    fi
    [ -s "$TMP/expected.txt" ] || fail "empty expectation"

    # The data is a faithful copy of the source's files/.
    source_data_files | while IFS= read -r name; do
        cmp -s "$SOURCE_DIR/files/$name" "$root/usr/share/games/quorix/files/$name" ||
            fail "installed data file $name differs from the source"
    done || exit 1

    # Modes: programs 755, everything else 644, directories 755.
    for name in usr/games/quorix usr/lib/games/quorix/quorix; do
        [ "$(stat -c %a "$root/$name")" = 755 ] || fail "$name is not mode 755"
    done
    bad=$(cd "$root" && find . -type f ! -path ./usr/games/quorix ! -path ./usr/lib/games/quorix/quorix ! -perm 644)
    [ -z "$bad" ] || fail "data files with a mode other than 644: $bad"
    bad=$(cd "$root" && find . -type d ! -perm 755)
    [ -z "$bad" ] || fail "directories with a mode other than 755: $bad"

    # The launcher names the final paths, not the staging directory.
    launcher=$root/usr/games/quorix
    sh -n "$launcher" || fail "the launcher is not valid sh"
    grep -qx "program='/usr/lib/games/quorix/quorix'" "$launcher" || fail "the launcher does not start /usr/lib/games/quorix/quorix"
    grep -qx "data='/usr/share/games/quorix/files'" "$launcher" || fail "the launcher does not link /usr/share/games/quorix/files"
    if grep -rlF -- "$root" "$root" >"$TMP/leaks.txt"; then
        fail "installed files name the staging directory: $(cat "$TMP/leaks.txt")"
    fi
    head -c 4 "$root/usr/lib/games/quorix/quorix" | od -An -c | tr -d ' \n' | grep -q '177ELF' ||
        fail "the program is not an ELF executable"

    if [ "$kind" = package ]; then
        verify_package_docs "$root"
    fi

    # Icons: the sizes their folders promise, and a scalable one.
    for size in 48 64 128; do
        actual=$(png_size "$root/usr/share/icons/hicolor/${size}x${size}/apps/$APP_ID.png")
        [ "$actual" = "$size $size" ] || fail "the ${size}px icon is $actual"
    done
    svg=$root/usr/share/icons/hicolor/scalable/apps/$APP_ID.svg
    head -n 1 "$svg" | grep -q '^<?xml' || fail "the SVG icon has no XML declaration"
    grep -q '<svg xmlns="http://www.w3.org/2000/svg"' "$svg" || fail "the SVG icon has no svg element"
    grep -q '<polyline points=' "$svg" || fail "the SVG icon draws no lines"
    tail -n 1 "$svg" | grep -qx '</svg>' || fail "the SVG icon is cut short"

    # Desktop entry.
    desktop=$root/usr/share/applications/$APP_ID.desktop
    timeout -k "$house_grace" 60 desktop-file-validate "$desktop" >"$TMP/desktop.log" 2>&1 || { cat "$TMP/desktop.log" >&2; fail "desktop-file-validate"; }
    [ ! -s "$TMP/desktop.log" ] || { cat "$TMP/desktop.log" >&2; fail "desktop-file-validate has remarks"; }
    grep -qx 'Exec=/usr/games/quorix' "$desktop" || fail "the desktop entry does not run /usr/games/quorix"
    grep -qx "Icon=$APP_ID" "$desktop" || fail "the desktop entry names another icon"
    grep -qx 'Categories=Game;ArcadeGame;' "$desktop" || fail "the desktop entry's categories"

    # AppStream metainfo.
    metainfo=$root/usr/share/metainfo/$APP_ID.metainfo.xml
    timeout -k "$house_grace" 60 appstreamcli validate --no-net "$metainfo" >"$TMP/appstream.log" 2>&1 ||
        { cat "$TMP/appstream.log" >&2; fail "appstreamcli validate"; }
    grep -q "<id>$APP_ID</id>" "$metainfo" || fail "the metainfo has another id"
    grep -qx '  <project_license>MIT</project_license>' "$metainfo" || fail "the metainfo does not name the MIT licence"
    grep -qx '  <metadata_license>CC0-1.0</metadata_license>' "$metainfo" || fail "the metainfo's own licence is not CC0-1.0"
    grep -q "<launchable type=\"desktop-id\">$APP_ID.desktop</launchable>" "$metainfo" ||
        fail "the metainfo does not launch the installed desktop entry"
    [ "$(grep -c '<image>https://[^<]*\.png</image>' "$metainfo")" = 2 ] || fail "the metainfo lacks its two screenshots"

    # Man page: renders without a warning and documents every option the program
    # knows, the keys, the files and how to play without a sound card.
    man_page=$root/usr/share/man/man6/quorix.6.gz
    MANWIDTH=80 LC_ALL=C.UTF-8 timeout -k "$house_grace" 60 man --warnings -l "$man_page" >"$TMP/man.txt" 2>"$TMP/man.err" ||
        { cat "$TMP/man.err" >&2; fail "man could not render the page"; }
    [ ! -s "$TMP/man.err" ] || { cat "$TMP/man.err" >&2; fail "man warns about the page"; }
    (cd "$TMP" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -k "$house_grace" 30 \
        "$root/usr/lib/games/quorix/quorix" -help) >"$TMP/help.txt" 2>&1 || fail "the program's -help failed"
    options=$(sed -n 's/^  \(-[A-Za-z0-9]*\).*/\1/p' "$TMP/help.txt")
    [ "$(printf '%s\n' "$options" | wc -l)" -ge 7 ] || fail "the program listed too few options: $(cat "$TMP/help.txt")"
    # shellcheck disable=SC2088 # the page shows the tilde literally
    for word in $options -scale2 -version -help Delete Tab Escape "Left button" QUORIX_PAD hiscore.txt \
        files/shapes.vsh files/quorix.png files/gameover.png "SDL_AUDIODRIVER=dummy" XDG_DATA_HOME \
        "~/.local/share/quorix"; do
        grep -qF -- "$word" "$TMP/man.txt" || fail "the man page does not mention $word"
    done
}

# Starts a launcher as a player would, with HOME $2, in the display of this test,
# waits for its window, quits with Escape and checks the exit status 0.
play_once() {
    play_launcher=$1
    play_home=$2
    mkdir -p "$TMP/cwd"
    # The launcher execs the game, so the game keeps the launcher's pid;
    # it runs 60 s at most (SDL quits on TERM; KILL after the grace period).
    (cd "$TMP/cwd" && exec env -u XDG_DATA_HOME HOME="$play_home" SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11 QUORIX_TRACE=1 \
        timeout -k "$house_grace" 60 "$play_launcher" -w800x600) >"$TMP/play.log" 2>&1 &
    timeout_pid=$!
    play_bound=$timeout_pid
    # The game is timeout's child: its window is searched by its pid.
    play_pid=
    for _ in $(seq 1 50); do
        play_pid=$(pgrep -P "$timeout_pid" | head -n 1)
        [ -z "$play_pid" ] || break
        sleep 0.1
    done
    # Wait until the window is mapped; xdotool gives up when another window
    # vanishes mid-search, so it is asked again (30 s in all).
    window=
    for _ in $(seq 1 30); do
        window=$(timeout -k "$house_grace" 5 xdotool search --sync --onlyvisible --pid "$play_pid" 2>/dev/null | head -n 1)
        [ -z "$window" ] || break
        kill -0 "$play_pid" 2>/dev/null || break
        sleep 0.5
    done
    if [ -z "$window" ]; then
        house_stop "$timeout_pid"
        wait "$timeout_pid"
        cat "$TMP/play.log" >&2
        fail "no window of the game appeared within 30 s"
    fi
    # The window is mapped; once the game's loop runs (its trace says so),
    # Escape at the title quits.
    for _ in $(seq 1 600); do
        grep -q '^trace: running' "$TMP/play.log" && break
        kill -0 "$play_pid" 2>/dev/null || break
        sleep 0.1
    done
    grep -q '^trace: running' "$TMP/play.log" || { cat "$TMP/play.log" >&2; fail "the game's loop did not run within 60 s"; }
    timeout -k "$house_grace" 20 xdotool windowfocus --sync "$window" key Escape
    wait "$timeout_pid"
    play_status=$?
    play_bound=
    if [ "$play_status" != 0 ]; then
        cat "$TMP/play.log" >&2
        fail "the game ended with status $play_status after Escape"
    fi
}
