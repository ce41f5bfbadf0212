#!/usr/bin/env bash
# The Windows release as a player meets it, under Wine in an X display of its
# own: the zip unpacked into a fresh folder named with characters beyond
# ASCII, quorix.exe started from another folder, in a fresh Wine prefix.
#   wine_e2e.sh <wine> <release zip> <source dir> <case>
# Cases:
#   play      the title in colour, 1 starts a game, Escape leaves it, Escape
#             quits with status 0; the unpacked folder is unchanged and the
#             player's folder %APPDATA%\QUORIX was made
#   texts     the zip's content and texts; -help (a pipe) and -version (a pipe
#             and a file) print exactly Linux's texts on standard output
#   failures  without files/, and with a damaged title picture: status 1 and
#             the same lines as on Linux on standard output, no message box;
#             the PNG library's complaint on standard error (a file)
# Every Wine start is bounded; every wait polls for what it waits on, within a
# bound; the prefix's server is stopped at the end.
set -u
# shellcheck source=../../scripts/lib/house.sh
. "$(dirname "$0")/../../scripts/lib/house.sh"
wine=$1 zip=$(realpath -m "$2") source=$3 case=$4
work=$(mktemp -d)
trap '[ -z "${pid:-}" ] || house_stop "$pid"; house_wine_stop; rm -rf "$work"' EXIT
house_signals

fail() { echo "FAIL ($case): $*"; [ -f "$work/out.txt" ] && { echo "--- output:"; cat "$work/out.txt"; }; exit 1; }

[ -f "$zip" ] || fail "no release zip at $zip (scripts/windows.sh makes it)"
[ -n "${DISPLAY:-}" ] || fail "no X display"
house_wine_prefix "$work/prefix" "$wine" || fail "no Wine prefix"

# unpack <folder>: the zip's content in a fresh folder; sets $program to the program's folder.
unpack() {
  mkdir -p "$1"
  (cd "$1" && cmake -E tar xf "$zip") >/dev/null 2>&1 || fail "unpacking $zip failed"
  program=$(dirname "$(find "$1" -name quorix.exe | head -n1)")
  [ -f "$program/quorix.exe" ] || fail "no quorix.exe in the zip"
}

# listing <folder>: every file and folder with its checksum, to compare before and after.
# shellcheck disable=SC2016 # expanded by the inner shell
listing() { (cd "$1" && find . -print0 | sort -z | xargs -0 -r sh -c 'for f; do if [ -f "$f" ]; then sha256sum "$f"; else echo "dir $f"; fi; done' sh); }

# shot <file>: the game window's 800 x 600 pixels.
shot() {
  local x y
  eval "$(xdotool getwindowgeometry --shell "$win")"
  x=$X y=$Y
  import -silent -window root -crop "800x600+$x+$y" +repage "$1" || fail "no screenshot"
}

# saturated <image> <geometry>: how many pixels of the region are strongly coloured.
saturated() {
  convert "$1" -crop "$2" +repage -colorspace HSL -channel G -separate +channel \
    -threshold 50% -format '%[fx:round(mean*w*h)]' info:
}

# green_ship <image>: pixels of the first ship's green around its start point (600, 300).
# Green above 47 % and more than 23.5 % above red: the mask of each, multiplied.
# (No per-pixel -fx: ImageMagick 7's prints a stray "list" line on stdout. sRGB
# first: ImageMagick 7 reads an all-grey screenshot as one channel.)
green_ship() {
  convert "$1" -colorspace sRGB -crop 60x60+570+270 +repage -separate -delete 2 \
    \( -clone 1 -threshold 47% \) \
    \( -clone 1 -clone 0 -compose Minus_Src -composite -threshold 23.5% \) \
    -delete 0,1 -compose Multiply -composite -format '%[fx:round(mean*w*h)]' info:
}

# await_title <file> <seconds>: screenshots into <file>, one after the other
# for up to <seconds>, until the title's colours show (more than 5,000 strongly
# coloured pixels); fails after the last, and $coloured holds the last count.
await_title() {
  local until=$((SECONDS + $2))
  coloured=0
  while [ "$SECONDS" -lt "$until" ]; do
    shot "$1"
    coloured=$(saturated "$1" 800x600+0+0)
    [ "$coloured" -gt 5000 ] && return 0
  done
  return 1
}

wait_exit() {
  local status
  house_await_exit "$pid" 60 || { house_stop "$pid"; fail "still running 60 s after Escape"; }
  wait "$pid"; status=$?; pid=""
  [ "$status" = 0 ] || fail "exit status $status after Escape on the title, expected 0"
}

case $case in
  play)
    unpack "$work/Spiele José"
    before=$(listing "$work/Spiele José")
    appdata=$(echo "$WINEPREFIX"/drive_c/users/*/AppData/Roaming)
    [ -d "$appdata" ] || fail "the prefix has no AppData\\Roaming"
    [ ! -e "$appdata/QUORIX" ] || fail "the player's folder exists before the first start"
    mkdir -p "$work/elsewhere"
    cd "$work/elsewhere" || fail "no folder elsewhere"
    timeout -k "$house_grace" 120 "$wine" "$program/quorix.exe" -w800x600 >"$work/out.txt" 2>"$work/err.txt" &
    pid=$!
    win=""
    for _ in $(seq 1 150); do
      win=$(timeout -k "$house_grace" 5 xdotool search --onlyvisible --name '^QUORIX$' 2>/dev/null | head -n1)
      [ -n "$win" ] && break
      sleep 0.2
    done
    [ -n "$win" ] || fail "no window named QUORIX appeared"
    eval "$(xdotool getwindowgeometry --shell "$win")"
    [ "$WIDTH x $HEIGHT" = "800 x 600" ] || fail "window is ${WIDTH}x$HEIGHT, expected 800x600"
    xdotool mousemove --window "$win" 400 300
    # Each state is awaited with a screenshot a second, up to a bound: start-up
    # under Wine on a loaded machine takes a while.
    await_title "$work/title.png" 40 || fail "the title is not shown in colour ($coloured coloured pixels)"
    title=$coloured
    echo "title: $title strongly coloured pixels"
    xdotool key 1
    ship=0 now=$title until=$((SECONDS + 20))
    while [ "$SECONDS" -lt "$until" ]; do
      shot "$work/play.png"
      ship=$(green_ship "$work/play.png")
      now=$(saturated "$work/play.png" 800x600+0+0)
      [ "$ship" -gt 10 ] && [ "$now" -lt $((title / 2)) ] && break
    done
    echo "game: $ship green ship pixels at the start point, $now strongly coloured pixels"
    [ "$ship" -gt 10 ] || fail "no ship at its start point after 1"
    [ "$now" -lt $((title / 2)) ] || fail "the title is still shown after 1"
    xdotool key Escape
    await_title "$work/back.png" 20 || fail "Escape did not bring the title back ($coloured coloured pixels)"
    echo "after Escape: $coloured strongly coloured pixels"
    xdotool key Escape
    wait_exit
    grep -q '\*\*\*\*\*' "$work/out.txt" && fail "a start-up complaint on standard output"
    [ "$(listing "$work/Spiele José")" = "$before" ] || fail "the unpacked folder changed: $(diff <(echo "$before") <(listing "$work/Spiele José"))"
    [ -d "$appdata/QUORIX" ] || fail "no player's folder %APPDATA%\\QUORIX after the first start"
    echo "player's folder: $(cd "$appdata/QUORIX" && echo *)"
    ;;
  texts)
    unpack "$work/Spiele José"
    for shipped in quorix.exe SDL.dll README.txt LICENSE files/quorix.png files/shapes.vsh; do
      [ -f "$program/$shipped" ] || fail "the zip lacks $shipped"
    done
    grep -l '@[A-Z_]*@' "$program/README.txt" "$program/LICENSE" && fail "a placeholder is left in the texts above"
    grep -q 'libsdl1.2, version [0-9]' "$program/README.txt" || fail "README.txt does not say which SDL source SDL.dll comes from"
    grep -q 'GNU LESSER GENERAL PUBLIC LICENSE' "$program/LICENSE" || fail "LICENSE lacks SDL's licence"
    cd "$work" || fail "no work folder"
    timeout -k "$house_grace" 60 "$wine" "$program/quorix.exe" -help 2>/dev/null | cat >"$work/out.txt"
    status=${PIPESTATUS[0]}
    [ "$status" = 0 ] || fail "-help exit status $status"
    tr -d '\r' <"$work/out.txt" | cmp - "$source/tests/app/expected-help.txt" || fail "-help text on a pipe differs from Linux's"
    printf 'Version: 1.0\n' >"$work/version.txt"
    timeout -k "$house_grace" 60 "$wine" "$program/quorix.exe" -version 2>/dev/null | cat >"$work/out.txt"
    status=${PIPESTATUS[0]}
    [ "$status" = 0 ] || fail "-version exit status $status"
    tr -d '\r' <"$work/out.txt" | cmp - "$work/version.txt" || fail "-version text on a pipe differs from Linux's"
    timeout -k "$house_grace" 60 "$wine" "$program/quorix.exe" -version >"$work/out.txt" 2>/dev/null
    status=$?
    [ "$status" = 0 ] || fail "-version exit status $status"
    tr -d '\r' <"$work/out.txt" | cmp - "$work/version.txt" || fail "-version text in a file differs from Linux's"
    ;;
  failures)
    unpack "$work/Spiele José"
    cd "$work" || fail "no work folder"
    # No message box may wait for a click while standard output is a file: the
    # time bound would end the run with status 137.
    rm -rf "$program/files"
    timeout -k "$house_grace" 60 "$wine" "$program/quorix.exe" -w800x600 >"$work/out.txt" 2>/dev/null
    status=$?
    [ "$status" = 1 ] || fail "without files/: exit status $status, expected 1"
    grep -q '^\*\*\*\*\* ' "$work/out.txt" || fail "without files/: no reason on standard output"
    echo "without files/: $(head -n1 "$work/out.txt" | tr -d '\r')"
    unpack "$work/damaged"
    printf 'ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ' >"$program/files/quorix.png"
    timeout -k "$house_grace" 60 "$wine" "$program/quorix.exe" -w800x600 >"$work/out.txt" 2>/dev/null
    status=$?
    [ "$status" = 1 ] || fail "damaged title picture: exit status $status, expected 1"
    printf '%s\n' '***** Datei nicht gefunden: files/quorix.png' \
      '***** PNG: not a PNG file (its first 8 bytes are not the PNG signature)' >"$work/expected.txt"
    tr -d '\r' <"$work/out.txt" | grep -A1 -F 'Datei nicht gefunden' | cmp - "$work/expected.txt" ||
      fail "damaged title picture: the message differs from Linux's"
    # A title picture damaged inside its pixel data: the PNG library's complaint
    # goes to standard error, here a file while standard output is a pipe.
    cp "$source/files/quorix.png" "$program/files/quorix.png"
    printf 'ZZZZZZZZ' | dd of="$program/files/quorix.png" bs=1 seek=2000 conv=notrunc status=none
    timeout -k "$house_grace" 60 "$wine" "$program/quorix.exe" -w800x600 2>"$work/err.txt" | cat >"$work/out.txt"
    status=${PIPESTATUS[0]}
    [ "$status" = 1 ] || fail "title picture damaged inside: exit status $status, expected 1"
    grep -q '^libpng error: ' "$work/err.txt" || fail "no libpng error on standard error: $(cat "$work/err.txt")"
    echo "standard error: $(grep -m1 '^libpng error: ' "$work/err.txt" | tr -d '\r')"
    ;;
  *) fail "unknown case" ;;
esac
echo "PASS ($case)"
