#!/usr/bin/env bash
# How quorix.exe under Wine reports a start it cannot finish, from the unpacked
# release zip in a fresh Wine prefix (in an X display of its own).
#   wine_start_failures.sh <wine> <release zip> <case>
# Cases:
#   messagebox    started with no standard output at all (as a double-click
#                 starts it) and without files/: the reason shows in a message
#                 box, which waits for its OK; then status 1
#   playerfolder  %APPDATA%\QUORIX is taken by a file: status 1, the reason on
#                 standard output, and no message box is waited for
# Every Wine start is bounded; the prefix's server is stopped at the end.
set -u
wine=$1 zip=$2 case=$3
work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER # the Linux tests' x11 choice is no driver of SDL on Windows
wineserver=$(dirname "$wine")/wineserver
command -v "$wineserver" >/dev/null || wineserver=wineserver
cleanup() {
  [ -n "${pid:-}" ] && kill -KILL "$pid" 2>/dev/null
  WINEPREFIX=$work/prefix timeout -s KILL 30 "$wineserver" -k 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL ($case): $*"; exit 1; }

[ -f "$zip" ] || fail "no release zip at $zip (scripts/windows.sh makes it)"
[ -n "${DISPLAY:-}" ] || fail "no X display"
timeout -s KILL 180 "$wine" wineboot -i >"$work/wineboot.log" 2>&1 || fail "wineboot -i failed"
mkdir -p "$work/Spiele José"
(cd "$work/Spiele José" && cmake -E tar xf "$zip") || fail "unpacking failed"
program=$(dirname "$(find "$work/Spiele José" -name quorix.exe | head -n1)")
[ -f "$program/quorix.exe" ] || fail "no quorix.exe in the zip"

case $case in
  messagebox)
    rm -rf "$program/files"
    # start /unix gives the program no standard handles and no console to attach to.
    timeout -s KILL 120 "$wine" start /wait /unix "$program/quorix.exe" -w800x600 >/dev/null 2>&1 &
    pid=$!
    box=""
    for _ in $(seq 1 120); do
      for w in $(xdotool search --onlyvisible --name '^QUORIX$' 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)"
        [ "${WIDTH:-0}x${HEIGHT:-0}" != 800x600 ] && box=$w
      done
      [ -n "$box" ] && break
      kill -0 "$pid" 2>/dev/null || fail "the program ended without showing a message box"
      sleep 0.5
    done
    [ -n "$box" ] || fail "no message box named QUORIX appeared"
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$box")"
    import -silent -window root -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage "$work/box.png" || fail "no screenshot"
    # The box holds lines of dark text on a light ground.
    dark=$(convert "$work/box.png" -colorspace Gray -threshold 40% -negate -format '%[fx:round(mean*w*h)]' info:)
    echo "message box ${WIDTH}x$HEIGHT with $dark dark pixels"
    [ "$dark" -gt 3000 ] || fail "the message box shows no text" # its icon and button alone give about 1000
    kill -0 "$pid" 2>/dev/null || fail "the program did not wait for the message box's OK"
    xdotool key --window "$box" Return
    for _ in $(seq 1 60); do kill -0 "$pid" 2>/dev/null || break; sleep 0.25; done
    kill -0 "$pid" 2>/dev/null && fail "still running 15 s after OK"
    wait "$pid"; status=$?; pid=""
    [ "$status" = 1 ] || fail "exit status $status after OK, expected 1"
    ;;
  playerfolder)
    appdata=$(echo "$WINEPREFIX"/drive_c/users/*/AppData/Roaming)
    [ -d "$appdata" ] || fail "the prefix has no AppData\\Roaming"
    echo "not a folder" >"$appdata/QUORIX"
    cd "$work"
    timeout -s KILL 60 "$wine" "$program/quorix.exe" -w800x600 >"$work/out.txt" 2>/dev/null
    status=$?
    [ "$status" = 1 ] || fail "exit status $status, expected 1 (137: it waited for a message box)"
    tr -d '\r' <"$work/out.txt" | grep -q '^quorix: cannot create the game directory .*\\QUORIX$' ||
      fail "the reason is not on standard output: $(cat "$work/out.txt")"
    echo "$(tr -d '\r' <"$work/out.txt")"
    ;;
  *) fail "unknown case" ;;
esac
echo "PASS ($case)"
