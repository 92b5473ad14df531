#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
# SPDX-License-Identifier: MIT
# valgrind_game.sh tessmir|vorlek PROGRAM: one scripted game of the built program under valgrind's
# memcheck, in a private Xvfb with openbox, in an application folder of its own: for tessmir moves,
# checks until the win, the name prompt, a new game, a move and a check, the about box, the records
# window closed and opened again, and "Выход"; for vorlek a game won by halving, the transcript copied
# out, a new game and a guess, the records window closed and opened again, and "Выход". Fails on any
# memcheck error or on a block that is definitely lost, and on a game that goes wrong.
#
# The X session and the player's steps are those of the end-to-end games (tests/e2e); under valgrind
# the program runs many times slower, so every wait is as many times longer.
game=${1:-} program=${2:-}
if [[ ! "$game" =~ ^(tessmir|vorlek)$ ]] || [ -z "$program" ]; then
    echo "usage: valgrind_game.sh tessmir|vorlek PROGRAM" >&2
    exit 2
fi
PATIENCE=$((60 * ${GAMES_VALGRIND_SLOWDOWN:-6}))
here=$(dirname "$0")
source "$here/../e2e/games.sh"
suppressions=$(cd "$here" && pwd)/valgrind.supp

valgrind_cleanup() {
    local status=$?
    if [ "$status" -ne 0 ]; then
        echo "--- valgrind:" >&2
        cat "$E2E_TMP/valgrind.log" >&2 || true
        echo "--- the program's own output:" >&2
        cat "$E2E_TMP/$game.log" >&2 || true
    fi
    e2e_cleanup "$status"
}
trap valgrind_cleanup EXIT

# tessmir_no_box MAIN ARROW CELL: whether the cursor stands on CELL; if not, a box still open (the
# name prompt of a win, answered with an empty name) is accepted, and since the click it ate went
# nowhere and the win disabled the arrows, a new game is started and the arrow pressed again.
tessmir_no_box() {
    local box
    cursor_on "$1" "$3" && return 0
    box=$(find_window tessmir)
    if [ -n "$box" ]; then
        accept "$box"
        press "$1" tessmir.new
        press "$1" "tessmir.$2"
    fi
    return 1
}

start_x
app="$E2E_TMP/app"
mkdir -p "$app/rek"
: >"$app/rek/rek.log"
# The game and its log's writer, which it runs for every save (natively: valgrind follows no child).
cp "$program" "$(dirname "$program")/rek-writer" "$app/"

# Without a session bus address libdbus would fork dbus-launch from inside the program; an address that
# leads nowhere keeps it from that.
note "$game under valgrind"
start_program "DBUS_SESSION_BUS_ADDRESS=unix:path=$E2E_TMP/no-bus" \
    valgrind --tool=memcheck --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite \
    --show-leak-kinds=definite --num-callers=40 --suppressions="$suppressions" \
    --log-file="$E2E_TMP/valgrind.log" "$app/$game"
pid=$!
main=$(main_window "$game" "$pid")
won=$(win "$game" "$main" "Игрок")
records=$(records_window "$game" "$main")
record_bytes "$game" "Игрок" $won >"$E2E_TMP/expected.log"
wait_bytes "$app/rek/rek.log" "$E2E_TMP/expected.log" || fail "rek/rek.log after the win"

case "$game" in
tessmir)
    note "new game, moves, a check, the about box"
    press "$main" tessmir.new
    # A new game leaves the cursor where the win was; one step down (or up) and one to the side.
    read -r arrow cell <<<"$(neighbour "${won#* }" column)"
    tessmir_move "$main" "$arrow" "$cell"
    read -r arrow cell <<<"$(neighbour "$cell" row)"
    tessmir_move "$main" "$arrow" "$cell"
    # The check, never on square 1 here, may open "KK" (square 1 hidden) or win ("ok", then the name
    # prompt). Its first box is accepted; a further move then shows whether a box is still open, since
    # none lets the click through.
    box=$(tessmir_check "$main")
    [ -z "$box" ] || accept "$box"
    read -r arrow cell <<<"$(neighbour "$cell" row)"
    press "$main" "tessmir.$arrow"
    wait_until "$PATIENCE" tessmir_no_box "$main" "$arrow" "$cell" || fail "the cursor did not reach cell $cell"
    press "$main" tessmir.about
    about=$(wait_dialog tessmir)
    accept "$about"
    ;;
vorlek)
    transcript=$(copy_from "$main" vorlek.transcript)
    [[ "$transcript" == *$'\n'"Вы угадали!Число :${won#* }" ]] || fail "the transcript ends '${transcript##*$'\n'}'"
    note "new game and a guess"
    press "$main" vorlek.new
    answer=$(vorlek_guess "$main" 0)
    [ "$answer" = larger ] || fail "a guess of 0 was answered $answer"
    ;;
esac

# Guards a records window that, made anew, does not show the log.
note "records window closed and made again"
close_window "$records"
press "$main" "$game.records"
records=$(records_window "$game" "$main")
shows_log "$records" "$game" "$app/rek/rek.log" || fail "the records window made again"

note "Выход"
press "$main" "$game.exit"
status=0
wait_exit "$pid" "the program after Выход" || status=$?
grep -q "ERROR SUMMARY: 0 errors" "$E2E_TMP/valgrind.log" || fail "memcheck reported errors"
[ "$status" -eq 0 ] || fail "exit status $status under valgrind"
note "no memcheck error, nothing definitely lost: $(grep -o 'total heap usage: .*' "$E2E_TMP/valgrind.log")"
