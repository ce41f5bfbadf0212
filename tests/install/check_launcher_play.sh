#!/bin/sh
# The installed launcher and the real program in a display, as a player starts
# them: the window appears, Escape quits, the player's directory holds the link
# to the data, a stored high score survives the next start, and nothing is
# written under the installation.
. "$(dirname "$0")/common.sh"
quorix_setup "$@"
[ -n "${DISPLAY:-}" ] || fail "no DISPLAY (run under scripts/with-xvfb.sh)"

prefix=$TMP/prefix
install_build "" "$prefix"
touch "$TMP/stamp"
sleep 1

home=$TMP/home
game_dir=$home/.local/share/quorix
play_once "$prefix/games/quorix" "$home"
[ -L "$game_dir/files" ] || fail "no link $game_dir/files after the first start"
[ "$(readlink "$game_dir/files")" = "$prefix/share/games/quorix/files" ] ||
    fail "the link points to $(readlink "$game_dir/files")"
if [ -f "$SOURCE_DIR/files/shapes.vsh" ]; then
    cmp -s "$game_dir/files/shapes.vsh" "$SOURCE_DIR/files/shapes.vsh" || fail "the shapes are not reachable through the link"
fi

printf '4321\n' >"$game_dir/hiscore.txt"
play_once "$prefix/games/quorix" "$home"
[ "$(cat "$game_dir/hiscore.txt")" = 4321 ] || fail "the stored high score became $(cat "$game_dir/hiscore.txt")"

written=$(find "$prefix" -newer "$TMP/stamp")
[ -z "$written" ] || fail "written under the prefix: $written"
[ -z "$(ls -A "$TMP/cwd")" ] || fail "the game wrote into the directory it was started from: $(ls -A "$TMP/cwd")"
note "launcher with the real program ok"
