#!/usr/bin/env bash
# The real binary played through real X keys and mouse (XTEST), then its
# replays proven by -verify without any display, and -verify's refusals.
#   replay_e2e.sh <quorix binary> <source dir> <case> [send_close]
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
#   closed   a one-player game ended by closing its window (send_close, from
#            tests/app/, asks as a window manager does): one replay, which
#            -verify ends at that frame
#   refusals a missing file, a foreign file, a cut one, a newer format, format
#            1, zip bombs (65 MiB of inputs in 66 kB, said or hidden) and an
#            option without its file: the reason and the verdict line, and a
#            non-zero status
# Needs DISPLAY (one, two, highscore, closed) and xdotool; every input is sent
# once the game has taken the one before (tests/common/game_window.sh). The
# kept replays every platform verifies are the corpus's (tests/replays/,
# scripts/record-corpus.sh).
set -u
# shellcheck source=../../scripts/lib/house.sh
. "$(dirname "$0")/../../scripts/lib/house.sh"
# shellcheck source=../common/game_window.sh
. "$(dirname "$0")/../common/game_window.sh"
quorix=$1 source=$2 case=$3 send_close=${4:-}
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

# -verify with no display at all; prints its two lines (the player's, then the
# verdict), returns its status.
verify() {
  DISPLAY='' timeout -s KILL 60 env -u QUORIX_TRACE ${QUORIX_GAME_PRELOAD:+LD_PRELOAD="$QUORIX_GAME_PRELOAD"} "$quorix" -verify "$1"
}

# The score a replay's name carries (YYYYMMDD-HHMMSS-SCORE.qrp).
name_score() { basename "$1" .qrp | cut -d- -f3; }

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
    out=$(verify "${replays[0]}") || fail "-verify failed: $out"
    line=${out%%$'\n'*} verdict=${out#*$'\n'}
    score=$(name_score "${replays[0]}")
    [[ $line =~ ^player\ 1:\ ([0-9]+),\ frames:\ ([0-9]+),\ ok$ ]] || fail "-verify said: $out"
    [ "${BASH_REMATCH[1]}" = "$score" ] || fail "-verify gives $line, the game ended with $score"
    [ "$verdict" = "verdict ok 1 $score 0 ${BASH_REMATCH[2]} left" ] || fail "-verify's verdict: $verdict"
    [ ! -e hiscore.txt ] || fail "a game left with Escape wrote the high score"
    echo "verified: $line (size $(stat -c %s "${replays[0]}") bytes)"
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
      out=$(verify "$replay") || fail "-verify of $replay failed: $out"
      line=${out%%$'\n'*} verdict=${out#*$'\n'}
      [[ $verdict =~ ^verdict\ ok\ [12]\ [0-9]+\ [0-9]+\ [0-9]+\ (left|restart)$ ]] || fail "-verify's verdict: $verdict"
      [[ $line =~ ^player\ 1:\ ([0-9]+)(,\ player\ 2:\ ([0-9]+))?,\ frames:\ [0-9]+,\ ok$ ]] ||
        fail "-verify said: $line"
      best=${BASH_REMATCH[1]}
      if [ -n "${BASH_REMATCH[2]}" ]; then
        twos=$((twos + 1))
        [ "${BASH_REMATCH[3]}" -gt "$best" ] && best=${BASH_REMATCH[3]}
      fi
      [ "$best" = "$(name_score "$replay")" ] || fail "-verify gives $line for $replay"
      echo "verified $replay: $line"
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
  closed)
    # Ended as a closed window ends it: the replay ends at that frame and verifies so.
    [ -x "$send_close" ] || fail "closed needs send_close"
    start_play_window 120
    tap 1
    play_one 4
    "$send_close" "$win" || fail "could not send the close request"
    await_game_end "its window was closed"
    mapfile -t replays < <(ls replays/*.qrp 2>/dev/null)
    [ "${#replays[@]}" = 1 ] || fail "expected one replay, found ${#replays[@]}"
    out=$(verify "${replays[0]}") || fail "-verify failed: $out"
    verdict=${out#*$'\n'}
    [[ $verdict =~ ^verdict\ ok\ 1\ [0-9]+\ 0\ [0-9]+\ closed$ ]] || fail "-verify's verdict: $verdict"
    echo "verified: ${out//$'\n'/; }"
    ;;
  refusals)
    printf 'QXREPLAY\002\000\000\000' >cut.qrp
    printf 'QXREPLAY\011\000\000\000\000\000\000\000\000\000\000\000' >newer.qrp
    printf 'QXREPLAY\001\000\000\000\000\000\000\000\000\000\000\000' >format1.qrp
    cp "$source/files/quorix.png" foreign.qrp
    kept=$(find "$source/tests/replays" -name '*.qrp' | sort | head -n1)
    [ -n "$kept" ] || fail "no kept replay to make the zip bombs from"
    # A kept game with its start and inputs replaced by 65 MiB of mouse motion,
    # deflated (docs/REPLAY.md): once with their size said, once said to be 36 bytes.
    python3 - "$kept" <<'PY' || fail "could not make the zip bombs"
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
i = 1 + body[0]
i += 1 + body[i]
i += 31 * 4 + 2 + 2 * 4 + 3 * 4 + 2 + 4 + 4 + 1 + 2 * 4 + 4
i += 1 + 2 * body[i]
i += 1 + body[i] + 2
fields = i
for _ in range(3):
    _, i = read_var(body, i)
packed_size, i = read_var(body, i)
sums = body[i + packed_size:]
size = 65 << 20
deflater = zlib.compressobj(9, zlib.DEFLATED, -15, 9)
bomb = deflater.compress(b'\x01\x00\x00' * (size // 3)) + deflater.flush()
for name, said in (('bomb.qrp', size // 3 * 3), ('hidden-bomb.qrp', 36)):
    new = body[:fields] + var(said // 3) + var(0) + var(said) + var(len(bomb)) + bomb + sums
    head = b'QXREPLAY' + struct.pack('<III', 2, len(new), zlib.crc32(new))
    open(name, 'wb').write(head + new)
PY
    while read -r file want; do
      out=$(verify "$file"); status=$?
      [ "$status" = 2 ] || fail "$file: status $status"
      [ "$out" = "quorix: $file: $want"$'\n'"verdict refused $want" ] || fail "$file: said: $out"
    done <<'EOF'
missing.qrp the replay cannot be read
foreign.qrp not a QUORIX replay
cut.qrp the replay is cut short
newer.qrp the replay has format 9; this program reads format 2
format1.qrp the replay has format 1, recorded with the C library's maths, which this program no longer uses; QUORIX 1.0 plays it
bomb.qrp the replay is damaged: its start and inputs would take more than their caps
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
