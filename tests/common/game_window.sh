# The game's window for the end-to-end scripts that drive the real binary in
# the virtual X server. The caller sources scripts/lib/house.sh first, sets
# quorix (the binary), defines fail, and runs in its own scratch folder.
# shellcheck shell=bash
# shellcheck disable=SC2154 # quorix and house_grace come from the caller

# start_window <seconds>: starts the game in an 800x600 window, bounded to
# <seconds>, and waits until it is mapped; leaves its pid in $pid and its
# window in $win. Its output goes to out.txt and err.txt.
start_window() {
  timeout -k "$house_grace" "$1" env ${QUORIX_GAME_PRELOAD:+LD_PRELOAD="$QUORIX_GAME_PRELOAD"} \
    "$quorix" -w800x600 >out.txt 2>err.txt &
  pid=$!
  # Other tests may show windows of the same name on this display: find ours by its process.
  local game_pid=""
  for _ in $(seq 1 100); do
    game_pid=$(pgrep -P "$pid" -n) && break
    sleep 0.1
  done
  [ -n "$game_pid" ] || fail "the game process did not start"
  # xdotool gives up when another test's window vanishes mid-search: ask again.
  win=""
  for _ in $(seq 1 100); do
    win=$(timeout -k "$house_grace" 5 xdotool search --all --onlyvisible --pid "$game_pid" --name '^QUORIX$' 2>/dev/null | head -n1)
    [ -n "$win" ] && break
    sleep 0.2
  done
  [ -n "$win" ] || fail "no window appeared"
}
