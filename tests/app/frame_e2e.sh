#!/usr/bin/env bash
# Starts the real binary as a player would and checks how it ends.
#   frame_e2e.sh <quorix binary> <send-close helper> <source dir> <case>
# Cases: help, version, escape, close, nodisplay, padvariable. Needs DISPLAY (except help,
# version, nodisplay) and xdotool.
set -u
# shellcheck source=../../scripts/lib/house.sh
. "$(dirname "$0")/../../scripts/lib/house.sh"
# shellcheck source=../common/game_window.sh
. "$(dirname "$0")/../common/game_window.sh"
quorix=$1 send_close=$2 source=$3 case=$4
work=$(mktemp -d)
trap 'stop_game; rm -rf "$work"' EXIT
house_signals
cd "$work" || exit 1
ln -s "$source/files" files
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11

fail() { echo "FAIL: $*"; [ -f out.txt ] && { echo "--- output:"; grep -v '^trace: ' out.txt; }; exit 1; }

case $case in
  help)
    timeout -k "$house_grace" 20 "$quorix" -w800x600 -help >out.txt 2>/dev/null; status=$?
    [ "$status" = 0 ] || fail "-help exit status $status"
    cmp out.txt "$source/tests/app/expected-help.txt" || fail "-help text differs"
    ;;
  version)
    timeout -k "$house_grace" 20 "$quorix" -scale 2 -version >out.txt 2>/dev/null; status=$?
    [ "$status" = 0 ] || fail "-version exit status $status"
    printf 'Version: 1.0\n' | cmp - out.txt || fail "-version text differs"
    ;;
  escape)
    start_window 60
    # Real input through XTEST: the key reaches the window under the pointer.
    xdotool windowraise "$win" mousemove --window "$win" 400 300
    quit_with_escape
    ;;
  close)
    start_window 60
    "$send_close" "$win" || fail "could not send the close request"
    await_game_end "the close request"
    ;;
  padvariable)
    # A mistyped pad mapping is named line by line and the game plays on.
    export QUORIX_PAD='fire=x, thrust=4 ,jump=1,deadzone=100'
    start_window 60
    xdotool windowraise "$win" mousemove --window "$win" 400 300
    quit_with_escape
    [ "$(grep -c '^QUORIX_PAD: ' out.txt)" = 2 ] || fail "expected two lines about QUORIX_PAD"
    grep -q '^QUORIX_PAD: ignoring "fire=x": ' out.txt || fail "the bad fire entry is not named"
    grep -q '^QUORIX_PAD: ignoring "jump=1": ' out.txt || fail "the unknown entry is not named"
    ;;
  nodisplay)
    DISPLAY="" timeout -k "$house_grace" 20 "$quorix" -w800x600 >out.txt 2>/dev/null; status=$?
    [ "$status" != 0 ] || fail "a start without a display must not end with status 0"
    grep -q '^SDL konnte nicht initialisiert werden: ' out.txt || fail "no start-up message"
    ;;
  *) fail "unknown case $case" ;;
esac
echo "PASS: $case"
