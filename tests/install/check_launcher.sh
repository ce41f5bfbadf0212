#!/bin/sh
# The installed launcher, without a display: the installed program is swapped
# for a recorder that notes its working directory and arguments, so each case
# shows what the game would be started with.
. "$(dirname "$0")/common.sh"
quorix_setup "$@"

prefix=$TMP/prefix
install_build "" "$prefix"
launcher=$prefix/games/quorix
data=$prefix/share/games/quorix/files
grep -qxF "program='$prefix/lib/games/quorix/quorix'" "$launcher" || fail "launcher names another program"
cat >"$prefix/lib/games/quorix/quorix" <<'RECORDER'
#!/bin/sh
{
    pwd
    for argument in "$@"; do
        printf '<%s>\n' "$argument"
    done
} >"$QUORIX_TEST_RECORD"
exit "${QUORIX_TEST_STATUS:-0}"
RECORDER
touch "$TMP/stamp"
sleep 1

record=$TMP/record.txt
program_status=0

# Runs the launcher with HOME=$1 and XDG_DATA_HOME=$2 ("-" for unset) and the
# remaining arguments; sets status.
launch() {
    home=$1
    xdg=$2
    shift 2
    rm -f "$record"
    if [ "$xdg" = - ]; then
        env -i PATH=/usr/bin:/bin HOME="$home" QUORIX_TEST_RECORD="$record" QUORIX_TEST_STATUS="$program_status" \
            "$launcher" "$@" >"$TMP/out.txt" 2>"$TMP/err.txt"
    else
        env -i PATH=/usr/bin:/bin HOME="$home" XDG_DATA_HOME="$xdg" QUORIX_TEST_RECORD="$record" \
            QUORIX_TEST_STATUS="$program_status" "$launcher" "$@" >"$TMP/out.txt" 2>"$TMP/err.txt"
    fi
    status=$?
}

expect_started_in() {
    what=$1
    dir=$2
    [ "$status" = 0 ] || fail "$what: status $status: $(cat "$TMP/err.txt")"
    [ -f "$record" ] || fail "$what: the program did not run"
    [ "$(head -n 1 "$record")" = "$dir" ] || fail "$what: ran in $(head -n 1 "$record"), not $dir"
    [ -L "$dir/files" ] || fail "$what: $dir/files is not a link"
    [ "$(readlink "$dir/files")" = "$data" ] || fail "$what: $dir/files points to $(readlink "$dir/files")"
}

expect_refused() {
    what=$1
    [ "$status" = 1 ] || fail "$what: status $status, expected 1"
    [ ! -f "$record" ] || fail "$what: the program ran anyway"
    grep -q '^quorix: ' "$TMP/err.txt" || fail "$what: no message on standard error"
}

# First start: the default directory is made and the arguments pass unchanged.
# shellcheck disable=SC2016 # $HOME is an argument text that must not be expanded
launch "$TMP/home1" - -w800x600 "two words" "" '*' '$HOME' "it's" '-scale' '0.5'
expect_started_in "first start" "$TMP/home1/.local/share/quorix"
# shellcheck disable=SC2016
printf '%s\n' "$TMP/home1/.local/share/quorix" '<-w800x600>' '<two words>' '<>' '<*>' '<$HOME>' "<it's>" \
    '<-scale>' '<0.5>' >"$TMP/expected-record.txt"
cmp -s "$record" "$TMP/expected-record.txt" || fail "arguments changed on the way: $(cat "$record")"

# A second start keeps the player's high score and the link.
printf '4321\n' >"$TMP/home1/.local/share/quorix/hiscore.txt"
launch "$TMP/home1" -
expect_started_in "second start" "$TMP/home1/.local/share/quorix"
[ "$(cat "$TMP/home1/.local/share/quorix/hiscore.txt")" = 4321 ] || fail "the high score was touched"

# The game's status is the launcher's.
program_status=7
launch "$TMP/home1" -
program_status=0
[ "$status" = 7 ] || fail "the program's status 7 came back as $status"

# XDG_DATA_HOME is used when absolute (a blank inside included) and ignored otherwise.
launch "$TMP/home2" "$TMP/data home"
expect_started_in "absolute XDG_DATA_HOME" "$TMP/data home/quorix"
[ ! -e "$TMP/home2/.local" ] || fail "absolute XDG_DATA_HOME: the default directory was made too"
launch "$TMP/home3" "relative/data"
expect_started_in "relative XDG_DATA_HOME" "$TMP/home3/.local/share/quorix"
launch "$TMP/home4" ""
expect_started_in "empty XDG_DATA_HOME" "$TMP/home4/.local/share/quorix"

# Stale links are repaired: dangling, and pointing to another existing folder.
game_dir=$TMP/home5/.local/share/quorix
mkdir -p "$game_dir" "$TMP/old-data"
touch "$TMP/old-data/keep"
ln -s /nonexistent/quorix/files "$game_dir/files"
launch "$TMP/home5" -
expect_started_in "dangling link" "$game_dir"
rm "$game_dir/files"
ln -s "$TMP/old-data" "$game_dir/files"
launch "$TMP/home5" -
expect_started_in "link to an older installation" "$game_dir"
[ -f "$TMP/old-data/keep" ] || fail "repairing the link touched the folder it pointed to"

# A real folder in place of the link is the player's: it is left alone.
game_dir=$TMP/home6/.local/share/quorix
mkdir -p "$game_dir/files"
printf 'mine\n' >"$game_dir/files/shapes.vsh"
launch "$TMP/home6" -
expect_refused "a folder in place of the link"
[ "$(cat "$game_dir/files/shapes.vsh")" = mine ] || fail "the player's folder was changed"
grep -q "$game_dir/files" "$TMP/err.txt" || fail "the message does not name the folder"

# No place for the game directory.
rm -f "$record"
env -i PATH=/usr/bin:/bin QUORIX_TEST_RECORD="$record" "$launcher" >"$TMP/out.txt" 2>"$TMP/err.txt"
status=$?
expect_refused "neither HOME nor XDG_DATA_HOME"
touch "$TMP/not-a-folder"
launch "$TMP/home7" "$TMP/not-a-folder"
expect_refused "XDG_DATA_HOME is a file"

# Nothing was written under the installation.
written=$(find "$prefix" -newer "$TMP/stamp")
[ -z "$written" ] || fail "written under the prefix: $written"
note "launcher ok"
