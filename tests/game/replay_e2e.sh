#!/usr/bin/env bash
# The real binary played through real X keys and mouse (XTEST), then its
# replays proven by -verify without any display, and -verify's refusals.
#   replay_e2e.sh <quorix binary> <source dir> <case>
# Cases:
#   one      a one-player game with keys, mouse motion and buttons, left with
#            Escape: one replay, named by the score -verify prints again; then
#            -replay shows it in a window named after it, ends by itself with
#            that score, and writes no replay
#   two      a two-player game restarted with 1, then that game left with
#            Escape: two replays, both verified, the first of two players
#   highscore a game played to its end writes its score as the high score;
#            over a file holding one less, its playback (which ends the same
#            way, with the same score) leaves the file as it is
#   linux    each replay kept with the tests (tests/game/replays/) that was
#            recorded with this machine's C library verifies with the line kept
#            beside it (glibc-VERSION-NAME.qrp and .verify): the game still
#            plays as it did. A replay is shared only between machines with the
#            same C library (docs/REPLAY.md); with none kept for this one the
#            case is skipped (status 77)
#   refusals a missing file, a foreign file, a cut one, a newer format, zip
#            bombs (65 MiB of inputs in 66 kB, said or hidden) and an option
#            without its file: one line each and a non-zero status
# Needs DISPLAY (one, two, highscore) and xdotool; every input is sent once
# the game has taken the one before (tests/common/game_window.sh). With QUORIX_KEEP_REPLAYS=DIR, one and
# two copy each replay they verified into DIR with its line, named for this
# machine's C library: how the kept replays are made.
set -u
# shellcheck source=../../scripts/lib/house.sh
. "$(dirname "$0")/../../scripts/lib/house.sh"
# shellcheck source=../common/game_window.sh
. "$(dirname "$0")/../common/game_window.sh"
quorix=$1 source=$2 case=$3
work=$(mktemp -d)
player=""
cleanup() {
  stop_game
  [ -z "$player" ] || house_stop "$player"
  rm -rf "$work"
}
trap cleanup EXIT
house_signals
cd "$work" || exit 1
ln -s "$source/files" files
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11

# A game left alone ends within about four minutes of its own frames; the
# bound leaves room for a loaded machine.
game_seconds=600

fail() { echo "FAIL: $*"; [ -f out.txt ] && { echo "--- output:"; grep -v '^trace: ' out.txt; }; exit 1; }

# The game's window with the pointer inside it, so that XTEST's keys reach it.
start_play_window() {
  start_window "$1"
  xdotool windowraise "$win" mousemove --window "$win" 400 300
  frames 2
}

# A stretch of play for the first ship: turns by key and mouse, thrust by the
# right button, shots by Delete and the left button.
play_one() {
  local i dx
  key_down Left
  for i in $(seq 1 "$1"); do
    tap Delete
    tap Delete
    dx=$(( (i % 5) * 9 - 18 ))
    [ "$dx" != 0 ] || dx=5
    move "$dx"
    click 1
    click 3 5
    move $((-dx))
    tap Delete
  done
  key_up Left
}

# -verify with no display at all; prints its line, returns its status.
verify() {
  DISPLAY='' timeout -s KILL 60 env -u QUORIX_TRACE ${QUORIX_GAME_PRELOAD:+LD_PRELOAD="$QUORIX_GAME_PRELOAD"} "$quorix" -verify "$1"
}

# The score a replay's name carries (YYYYMMDD-HHMMSS-SCORE.qrp).
name_score() { basename "$1" .qrp | cut -d- -f3; }

# This machine's C library as kept replays are named: glibc-2.36.
c_library() { getconf GNU_LIBC_VERSION 2>/dev/null | tr ' ' '-'; }

# keep_replay <replay> <its -verify line>: into QUORIX_KEEP_REPLAYS, when set.
keep_replay() {
  [ -n "${QUORIX_KEEP_REPLAYS:-}" ] || return 0
  local kept
  kept=$QUORIX_KEEP_REPLAYS/$(c_library)-game-$(name_score "$1")
  if ! { mkdir -p "$QUORIX_KEEP_REPLAYS" && cp "$1" "$kept.qrp" && echo "$2" >"$kept.verify"; }; then
    fail "could not keep $1 in $QUORIX_KEEP_REPLAYS"
  fi
  echo "kept $kept.qrp"
}

# play_back REPLAY SCORE SECONDS: -replay shows REPLAY in a window named after
# it and ends by itself within SECONDS with status 0 and the line naming SCORE,
# having written no replay.
play_back() {
  local title shown status
  find replays -type f | sort >replays-before.txt
  timeout -k "$house_grace" "$3" env ${QUORIX_GAME_PRELOAD:+LD_PRELOAD="$QUORIX_GAME_PRELOAD"} \
    "$quorix" -replay "$1" >out.txt 2>err.txt &
  player=$!
  title="QUORIX replay $(basename "$1")"
  shown=""
  for _ in $(seq 1 100); do
    shown=$(timeout -k "$house_grace" 5 xdotool search --all --onlyvisible --name "^$title\$" 2>/dev/null | head -n1)
    [ -n "$shown" ] && break
    kill -0 "$player" 2>/dev/null || break
    sleep 0.2
  done
  [ -n "$shown" ] || fail "no window named $title"
  wait "$player"; status=$?; player=""
  [ "$status" = 0 ] || fail "-replay exit status $status"
  grep -qx "Replay ended: player 1 $2" out.txt || fail "-replay did not end with the score $2"
  find replays -type f | sort | cmp -s - replays-before.txt || fail "the playback wrote a replay: $(ls replays)"
}

case $case in
  one)
    start_play_window 120
    tap 1
    play_one 12
    tap Escape # leaves the game
    quit_with_escape
    mapfile -t replays < <(ls replays/*.qrp 2>/dev/null)
    [ "${#replays[@]}" = 1 ] || fail "expected one replay, found ${#replays[@]}"
    line=$(verify "${replays[0]}") || fail "-verify failed: $line"
    score=$(name_score "${replays[0]}")
    [[ $line =~ ^player\ 1:\ ([0-9]+),\ frames:\ [0-9]+,\ ok$ ]] || fail "-verify said: $line"
    [ "${BASH_REMATCH[1]}" = "$score" ] || fail "-verify gives $line, the game ended with $score"
    [ ! -e hiscore.txt ] || fail "a game left with Escape wrote the high score"
    echo "verified: $line (size $(stat -c %s "${replays[0]}") bytes)"
    keep_replay "${replays[0]}" "$line"
    play_back "${replays[0]}" "$score" 120
    ;;
  two)
    start_play_window 120
    tap 2
    for _ in $(seq 1 6); do
      hold a 10
      tap Tab
      hold w 5
      play_one 1
    done
    tap 1 # starts the next game, for one player
    play_one 4
    tap Escape
    quit_with_escape
    mapfile -t replays < <(ls replays/*.qrp 2>/dev/null)
    [ "${#replays[@]}" = 2 ] || fail "expected two replays, found ${#replays[@]}"
    twos=0
    for replay in "${replays[@]}"; do
      line=$(verify "$replay") || fail "-verify of $replay failed: $line"
      [[ $line =~ ^player\ 1:\ ([0-9]+)(,\ player\ 2:\ ([0-9]+))?,\ frames:\ [0-9]+,\ ok$ ]] ||
        fail "-verify said: $line"
      best=${BASH_REMATCH[1]}
      if [ -n "${BASH_REMATCH[2]}" ]; then
        twos=$((twos + 1))
        [ "${BASH_REMATCH[3]}" -gt "$best" ] && best=${BASH_REMATCH[3]}
      fi
      [ "$best" = "$(name_score "$replay")" ] || fail "-verify gives $line for $replay"
      echo "verified $replay: $line"
      keep_replay "$replay" "$line"
    done
    [ "$twos" = 1 ] || fail "expected one two-player replay, found $twos"
    ;;
  highscore)
    # A game played to its end beats the high score and writes it; its
    # playback ends the same way with the same score, over a file holding less,
    # and must leave that file as it is.
    start_play_window "$game_seconds"
    tap 1
    play_one 3
    # The game ends by itself once the enemies have carried off the bait: its
    # replay is written then.
    until=$((SECONDS + game_seconds))
    until ls replays/*.qrp >/dev/null 2>&1; do
      kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its game did"
      [ "$SECONDS" -lt "$until" ] || fail "the game did not end within $game_seconds s"
      sleep 0.2
    done
    frames 2
    quit_with_escape
    mapfile -t replays < <(ls replays/*.qrp 2>/dev/null)
    [ "${#replays[@]}" = 1 ] || fail "expected one replay, found ${#replays[@]}"
    score=$(name_score "${replays[0]}")
    [ "$score" -gt 0 ] || fail "the game ended with 0, which beats no file"
    [ "$(cat hiscore.txt 2>/dev/null)" = "$score" ] || fail "the game over wrote $(cat hiscore.txt 2>/dev/null), not its score $score"
    echo "the game ended with $score, which it wrote as the high score"
    echo $((score - 1)) >hiscore.txt
    play_back "${replays[0]}" "$score" "$game_seconds"
    [ "$(cat hiscore.txt)" = $((score - 1)) ] || fail "the playback wrote its score: hiscore.txt holds $(cat hiscore.txt), was $((score - 1))"
    echo "the playback of $score left the high score $((score - 1)) as it was"
    ;;
  linux)
    library=$(c_library)
    [ -n "$library" ] || fail "this machine's C library has no version (getconf GNU_LIBC_VERSION)"
    kept=0
    for replay in "$source"/tests/game/replays/"$library"-*.qrp; do
      [ -f "$replay" ] || continue
      expected=$(cat "${replay%.qrp}.verify") || fail "no .verify beside $replay"
      line=$(verify "$replay") || fail "-verify of $(basename "$replay") failed: $line"
      [ "$line" = "$expected" ] || fail "-verify of $(basename "$replay") said: $line, kept: $expected"
      echo "verified $(basename "$replay"): $line"
      kept=$((kept + 1))
    done
    if [ "$kept" = 0 ]; then
      echo "SKIP: no replay recorded with $library is kept in tests/game/replays/"
      exit 77
    fi
    ;;
  refusals)
    printf 'QXREPLAY\001\000\000\000' >cut.qrp
    printf 'QXREPLAY\011\000\000\000\000\000\000\000\000\000\000\000' >newer.qrp
    cp "$source/files/quorix.png" foreign.qrp
    # The kept game with its inputs replaced by 65 MiB of pads let go, deflated
    # (docs/REPLAY.md): once with their size said, once said to be 40 bytes.
    python3 - "$source/tests/game/replays/glibc-2.36-game-46.qrp" <<'PY' || fail "could not make the zip bombs"
import struct, sys, zlib
def var(v):
    out = bytearray()
    while v >= 0x80:
        out.append((v & 0x7F) | 0x80)
        v >>= 7
    return bytes(out + bytes([v]))
def read_var(b, i):
    v, shift = 0, 0
    while True:
        v |= (b[i] & 0x7F) << shift
        shift += 7
        i += 1
        if not b[i - 1] & 0x80:
            return v, i
body = open(sys.argv[1], 'rb').read()[20:]
fields = 1 + body[0] + 31 * 4 + 2 + 2 * 4 + 3 * 4 + 2 + 3 * 4 + 1 + 2 * 4 + 4
i = fields
for _ in range(2):
    _, i = read_var(body, i)
packed_size, i = read_var(body, i)
sums = body[i + packed_size:]
size = 65 << 20
deflater = zlib.compressobj(9, zlib.DEFLATED, -15, 9, zlib.Z_RLE)
bomb = deflater.compress(b'\x04' * size) + deflater.flush()
for name, said in (('bomb.qrp', size), ('hidden-bomb.qrp', 40)):
    new = body[:fields] + var(said) + var(said) + var(len(bomb)) + bomb + sums
    head = b'QXREPLAY' + struct.pack('<III', 1, len(new), zlib.crc32(new))
    open(name, 'wb').write(head + new)
PY
    while read -r file want; do
      out=$(verify "$file"); status=$?
      [ "$status" = 2 ] || fail "$file: status $status"
      [ "$(printf '%s\n' "$out" | wc -l)" = 1 ] || fail "$file: not one line: $out"
      [ "$out" = "quorix: $file: $want" ] || fail "$file: said: $out"
    done <<'EOF'
missing.qrp the replay cannot be read
foreign.qrp not a QUORIX replay
cut.qrp the replay is cut short
newer.qrp the replay has format 9; this program reads format 1 and older
bomb.qrp the replay is damaged: its inputs would inflate past 64 MiB
hidden-bomb.qrp the replay is damaged: its inputs do not inflate to their stated size
EOF
    out=$(DISPLAY='' timeout -s KILL 20 "$quorix" -replay); status=$?
    if [ "$status" != 2 ] || [ "$out" != "quorix: -replay needs a replay file" ]; then
      fail "-replay alone: $status $out"
    fi
    ;;
  *) fail "unknown case $case" ;;
esac
echo "PASS: $case"
