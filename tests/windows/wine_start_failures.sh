#!/usr/bin/env bash
# How quorix.exe under Wine reports a start it cannot finish, from the unpacked
# release zip in a fresh Wine prefix (in an X display of its own).
#   wine_start_failures.sh <wine> <release zip> <case>
# Cases:
#   messagebox    started with no standard output at all (as a double-click
#                 starts it) and without files/: the reason shows in a message
#                 box with an error icon, which waits for its OK; then status 1
#   helpbox       -help started so: the text in a box with an information
#                 icon (no error icon), which waits for its OK; then status 0
#   playerfolder  %APPDATA%\QUORIX is taken by a file: status 1, the reason on
#                 standard output, and no message box is waited for
# Every Wine start is bounded; every wait polls for what it waits on, within a
# bound; the prefix's server is stopped at the end.
set -u
# shellcheck source=../../scripts/lib/house.sh
. "$(dirname "$0")/../../scripts/lib/house.sh"
wine=$1 zip=$2 case=$3
work=$(mktemp -d)
trap '[ -z "${pid:-}" ] || house_stop "$pid"; house_wine_stop; rm -rf "$work"' EXIT
house_signals
fail() { echo "FAIL ($case): $*"; exit 1; }

[ -f "$zip" ] || fail "no release zip at $zip (scripts/windows.sh makes it)"
[ -n "${DISPLAY:-}" ] || fail "no X display"
house_wine_prefix "$work/prefix" "$wine" || fail "no Wine prefix"
mkdir -p "$work/Spiele José"
(cd "$work/Spiele José" && cmake -E tar xf "$zip") || fail "unpacking failed"
program=$(dirname "$(find "$work/Spiele José" -name quorix.exe | head -n1)")
[ -f "$program/quorix.exe" ] || fail "no quorix.exe in the zip"

case $case in
  messagebox | helpbox)
    # start /unix gives the program no standard handles and no console to attach to.
    if [ "$case" = messagebox ]; then
      rm -rf "$program/files"
      timeout -k "$house_grace" 120 "$wine" start /wait /unix "$program/quorix.exe" -w800x600 >/dev/null 2>&1 &
    else
      timeout -k "$house_grace" 120 "$wine" start /wait /unix "$program/quorix.exe" -help >/dev/null 2>&1 &
    fi
    pid=$!
    # The visible window named QUORIX that is not the game's 800x600 screen, and
    # its place (WIDTH, HEIGHT, X, Y); false while there is none.
    find_box() {
      local w geometry
      for w in $(xdotool search --onlyvisible --name '^QUORIX$' 2>/dev/null); do
        geometry=$(xdotool getwindowgeometry --shell "$w" 2>/dev/null) || continue
        eval "$geometry"
        if [ "${WIDTH:-0}x${HEIGHT:-0}" != 800x600 ]; then
          box=$w
          return 0
        fi
      done
      return 1
    }
    box=""
    for _ in $(seq 1 120); do
      find_box && break
      kill -0 "$pid" 2>/dev/null || fail "the program ended without showing a message box"
      sleep 0.5
    done
    [ -n "$box" ] || fail "no message box named QUORIX appeared"
    # The box holds lines of dark text on a light ground once it is drawn:
    # screenshots until its text shows, for up to 10 s. A box that goes as it is
    # drawn (its window made again) is looked for anew.
    dark=0 until=$((SECONDS + 10))
    least=3000 # its icon and button alone give about 1000
    while [ "$SECONDS" -lt "$until" ]; do
      if ! find_box; then
        sleep 0.2
        continue
      fi
      import -silent -window root -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage "$work/box.png" || fail "no screenshot"
      dark=$(convert "$work/box.png" -colorspace Gray -threshold 40% -negate -format '%[fx:round(mean*w*h)]' info:)
      [ "$dark" -le "$least" ] || break
    done
    [ -f "$work/box.png" ] || fail "the message box went before it was drawn"
    # The icon: an error's is red, a plain text's (information) blue.
    red=$(convert "$work/box.png" -colorspace sRGB -separate \( -clone 0 -threshold 60% \) \( -clone 1 -negate -threshold 70% \) \
      -delete 0-2 -compose Multiply -composite -format '%[fx:round(mean*w*h)]' info:)
    blue=$(convert "$work/box.png" -colorspace sRGB -separate \( -clone 2 -threshold 60% \) \( -clone 0 -negate -threshold 70% \) \
      -delete 0-2 -compose Multiply -composite -format '%[fx:round(mean*w*h)]' info:)
    echo "message box ${WIDTH}x$HEIGHT with $dark dark, $red red and $blue blue pixels"
    [ "$dark" -gt "$least" ] || fail "the message box shows no text"
    if [ "$case" = messagebox ]; then
      [ "$red" -gt 50 ] || fail "the failure's box shows no error icon"
    else
      [ "$red" -lt 10 ] || fail "the help's box shows an error icon"
      [ "$blue" -gt 50 ] || fail "the help's box shows no information icon"
    fi
    kill -0 "$pid" 2>/dev/null || fail "the program did not wait for the message box's OK"
    xdotool key --window "$box" Return
    house_await_exit "$pid" 15 || fail "still running 15 s after OK"
    wait "$pid"; status=$?; pid=""
    [ "$case" = messagebox ] && expected=1 || expected=0
    [ "$status" = "$expected" ] || fail "exit status $status after OK, expected $expected"
    ;;
  playerfolder)
    appdata=$(echo "$WINEPREFIX"/drive_c/users/*/AppData/Roaming)
    [ -d "$appdata" ] || fail "the prefix has no AppData\\Roaming"
    echo "not a folder" >"$appdata/QUORIX"
    cd "$work" || fail "no work folder"
    timeout -k "$house_grace" 60 "$wine" "$program/quorix.exe" -w800x600 >"$work/out.txt" 2>/dev/null
    status=$?
    [ "$status" = 1 ] || fail "exit status $status, expected 1 (137: it waited for a message box)"
    tr -d '\r' <"$work/out.txt" | grep -q '^quorix: cannot create the game directory .*\\QUORIX$' ||
      fail "the reason is not on standard output: $(cat "$work/out.txt")"
    tr -d '\r' <"$work/out.txt"
    ;;
  *) fail "unknown case" ;;
esac
echo "PASS ($case)"
