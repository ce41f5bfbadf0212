# The game's window for the end-to-end scripts that drive the real binary in
# the virtual X server. The caller sources scripts/lib/house.sh first, sets
# quorix (the binary), defines fail, and runs in its own scratch folder.
# The game runs with QUORIX_TRACE (app/CTestTrace.h): out.txt gets a line as
# each pass of its loop begins and for each input it takes, so an input is
# sent once the game has taken the one before, in a later frame, and a wait is
# a wait for the game, never for the clock. Every wait is bounded.
# shellcheck shell=bash
# shellcheck disable=SC2154 # quorix and house_grace come from the caller

export QUORIX_TRACE=1
# How long the game may take to show what is awaited, however loaded the machine.
trace_seconds=${QUORIX_TRACE_SECONDS:-60}
pid=""
game_pid=""

# start_window <seconds>: starts the game in an 800x600 window, bounded to
# <seconds>, and waits until it is mapped and its loop runs; leaves the pid of
# its bound (timeout, which leads the game's process group) in $pid, the
# game's own in $game_pid and its window in $win. Its output goes to out.txt
# and err.txt.
start_window() {
  timeout -k "$house_grace" "$1" env ${QUORIX_GAME_PRELOAD:+LD_PRELOAD="$QUORIX_GAME_PRELOAD"} \
    "$quorix" -w800x600 >out.txt 2>err.txt &
  pid=$!
  # Other tests may show windows of the same name on this display: find ours by its process.
  game_pid=""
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
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.2
  done
  [ -n "$win" ] || fail "no window appeared"
  await_trace running "start its loop"
}

# stop_game: stops the game and its bound (TERM to their group, the grace
# period, then KILL), for the scripts' EXIT traps: nothing outlives a script.
stop_game() {
  [ -z "$pid" ] || house_stop "$pid"
  [ -z "$game_pid" ] || house_stop "$game_pid"
  pid=""
  game_pid=""
}

# trace_lines PATTERN: how many of the game's trace lines are "trace: PATTERN" (grep -E).
trace_lines() { grep -c -E "^trace: $1\$" out.txt; }

# await_trace PATTERN WHAT [COUNT]: waits until more than COUNT (default 0)
# trace lines match PATTERN; fails saying the game did not WHAT.
await_trace() {
  local until=$((SECONDS + trace_seconds))
  while [ "$(trace_lines "$1")" -le "${3:-0}" ]; do
    if ! kill -0 "$game_pid" 2>/dev/null; then
      [ "$(trace_lines "$1")" -gt "${3:-0}" ] || fail "the game ended before it did $2"
      return 0
    fi
    [ "$SECONDS" -lt "$until" ] || fail "the game did not $2 within $trace_seconds s"
    sleep 0.02
  done
}

# frame_now: the frame the game's loop has begun last.
frame_now() { sed -n 's/^trace: frame \([0-9]*\)$/\1/p' out.txt | tail -n 1; }

# await_frame FRAME: waits until the game's loop has begun FRAME.
await_frame() {
  local until=$((SECONDS + trace_seconds)) now
  while now=$(frame_now) && [ "${now:-0}" -lt "$1" ]; do
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before frame $1"
    [ "$SECONDS" -lt "$until" ] || fail "the game did not reach frame $1 within $trace_seconds s (at ${now:-none})"
    sleep 0.02
  done
}

# frames N: lets the game run N frames.
frames() { await_frame $(($(frame_now) + $1)); }

# send INPUT XDOTOOL-ARGUMENTS...: sends an input with xdotool and waits until
# the game has taken it (one more trace line "frame F INPUT") and begun the
# frame after F, so that the next input lands in a later frame.
send() {
  local input=$1 before frame
  shift
  before=$(trace_lines "frame [0-9]+ $input")
  xdotool "$@"
  await_trace "frame [0-9]+ $input" "take $input" "$before"
  frame=$(grep -E "^trace: frame [0-9]+ $input\$" out.txt | tail -n 1 | cut -d ' ' -f 3)
  await_frame $((frame + 1))
}

# sdl_key NAME: SDL's number for the X key NAME the scripts press.
sdl_key() {
  case $1 in
    Tab) echo 9 ;;
    Escape) echo 27 ;;
    Delete) echo 127 ;;
    Left) echo 276 ;;
    [0-9a-z]) printf '%d\n' "'$1" ;;
    *) fail "no SDL number known for the key $1" ;;
  esac
}

key_down() { send "key $(sdl_key "$1") down" keydown "$1"; }
key_up() { send "key $(sdl_key "$1") up" keyup "$1"; }
# tap KEY: the key pressed and let go, each taken by the game in its own frame.
tap() { key_down "$1"; key_up "$1"; }
# hold KEY N: the key held down for N frames.
hold() { key_down "$1"; frames "$2"; key_up "$1"; }
# click BUTTON [N]: a mouse button pressed, held N frames (default none), let go.
click() {
  send "button $1 down" mousedown "$1"
  [ -z "${2:-}" ] || frames "$2"
  send "button $1 up" mouseup "$1"
}
# move DX: the pointer moved DX pixels sideways (not 0), taken as motion.
move() { send "motion -?[0-9]+ -?[0-9]+" mousemove_relative -- "$1" 0; }

# await_game_end WHAT: the game ends within the trace's bound after WHAT, with
# status 0 and no sanitizer's report.
await_game_end() {
  local status
  house_await_exit "$game_pid" "$trace_seconds" || fail "still running $trace_seconds s after $1"
  wait "$pid"
  status=$?
  pid=""
  game_pid=""
  grep -q -E 'Sanitizer|runtime error' err.txt && { cat err.txt; fail "sanitizer report"; }
  [ "$status" = 0 ] || fail "exit status $status after $1"
}

# quit_with_escape: Escape on the title, taken by the game, ends it (await_game_end).
quit_with_escape() {
  local before
  before=$(trace_lines "frame [0-9]+ key 27 down")
  xdotool key Escape
  await_trace "frame [0-9]+ key 27 down" "take Escape" "$before"
  await_game_end "Escape on the title"
}
