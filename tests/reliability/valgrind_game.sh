#!/usr/bin/env bash
# valgrind_game.sh tessmir|vorlek PROGRAM: one scripted game of the built program under valgrind's
# memcheck, in a private Xvfb with openbox, in an application folder of its own: for tessmir moves,
# checks until the win, the name prompt, a new game, the about box, the records window closed and
# opened again, and "Выход"; for vorlek a game won by halving, the transcript copied out, a new game,
# the records window closed and opened again, and "Выход". Fails on any memcheck error or on a block
# that is definitely lost, and on a game that goes wrong.
#
# The X session and the player's moves are those of the end-to-end games (tests/e2e); under valgrind
# the program runs many times slower, so every wait here is longer.
here=$(dirname "$0")
source "$here/../e2e/xsession.sh"
source "$here/../e2e/games.sh"

game=${1:?usage: valgrind_game.sh tessmir|vorlek PROGRAM}
program=${2:?usage: valgrind_game.sh tessmir|vorlek PROGRAM}
suppressions=$(cd "$here" && pwd)/valgrind.supp
slow=${GAMES_VALGRIND_SLOWDOWN:-6}

# The waits of the end-to-end helpers, each stretched by the slowdown.
wait_until() {
    local deadline=$((SECONDS + $1 * slow))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}
wait_for_id() { # wait_for_id WHAT COMMAND...: the first id that COMMAND prints, within 20 s stretched
    local what=$1 deadline=$((SECONDS + 20 * slow)) id
    shift
    while :; do
        id=$("$@")
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        [ "$SECONDS" -lt "$deadline" ] || fail "$what"
        sleep 0.2
    done
}
wait_window() { wait_for_id "no window titled '$1' appeared" visible_window "$1" "${2:-}"; }
wait_dialog() { wait_for_id "no dialog titled '$1' appeared" find_window "$1"; }

# answer_prompt TITLE NAME: as the end-to-end helper, but a dialog can be shown and focused a good
# while before its entry takes keys, so the paste is tried again until the entry holds the name.
answer_prompt() {
    local prompt typed="" try sentinel
    prompt=$(wait_dialog "$1")
    activate "$prompt"
    for try in 1 2 3 4 5 6 7 8 9 10; do
        own_clipboard "$2"
        key ctrl+a ctrl+v
        sentinel="prompt-sentinel-$RANDOM"
        own_clipboard "$sentinel"
        key ctrl+a ctrl+c
        wait_until 1 clipboard_is_not "$sentinel" && typed=$(clipboard)
        [ "$typed" != "$2" ] || break
    done
    [ "$typed" = "$2" ] || fail "the name prompt holds '$typed', not '$2'"
    key Return
    wait_gone "$prompt" $((20 * slow))
}

# The program under memcheck. Without a session bus address libdbus would fork dbus-launch from
# inside the program; an address that leads nowhere keeps it from that.
start_program() {
    local home="$E2E_TMP/home"
    mkdir -p "$home/runtime"
    chmod 700 "$home/runtime"
    env -i "DISPLAY=$DISPLAY" "HOME=$home" "XDG_RUNTIME_DIR=$home/runtime" PATH=/usr/bin:/bin \
        "DBUS_SESSION_BUS_ADDRESS=unix:path=$E2E_TMP/no-bus" \
        valgrind --tool=memcheck --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite \
        --show-leak-kinds=definite --num-callers=40 --suppressions="$suppressions" \
        --log-file="$E2E_TMP/valgrind.log" "$1" >"$E2E_TMP/program.log" 2>&1 &
    PROGRAM_PID=$!
    E2E_PIDS+=("$PROGRAM_PID")
}

show_valgrind_log() {
    echo "--- valgrind:" >&2
    cat "$E2E_TMP/valgrind.log" >&2 || true
    echo "--- the program's own output:" >&2
    cat "$E2E_TMP/program.log" >&2 || true
}
fail() {
    echo "FAIL: $*" >&2
    show_valgrind_log
    exit 1
}

has_dialog() { [ -n "$(find_window tessmir)" ]; }

# closes WINDOW as its close box does, and waits until it is gone.
close_window() {
    wmctrl -i -c "$1"
    wait_gone "$1" $((20 * slow))
}

start_x
app="$E2E_TMP/app"
mkdir -p "$app/rek"
: >"$app/rek/rek.log"
cp "$program" "$app/"

case "$game" in
tessmir)
    note "tessmir under valgrind"
    tessmir_start "$app"
    pid=$T_PID
    tessmir_win "Игрок"
    records=$(tessmir_records)
    record=$(record_bytes "Игрок" "$WIN_ATTEMPTS" " Квадрат: " "$WIN_CELL")
    printf '%s\r\n' "$record" >"$E2E_TMP/expected.log"
    wait_until 10 cmp -s "$app/rek/rek.log" "$E2E_TMP/expected.log" || true
    same_bytes "$app/rek/rek.log" "$E2E_TMP/expected.log" "rek/rek.log after the win"

    note "new game, moves, a check, the about box"
    click_twips "$T_MAIN" "${T_NEW[@]}"
    # A new game leaves the cursor where the win was; one step down (or up) and one to the side.
    cell=$WIN_CELL
    if [ $((cell % 5)) -ne 0 ]; then
        cell=$((cell + 1))
        tessmir_move T_DOWN "$cell"
    else
        cell=$((cell - 1))
        tessmir_move T_UP "$cell"
    fi
    if [ "$cell" -le 25 ]; then
        cell=$((cell + 5))
        tessmir_move T_RIGHT "$cell"
    else
        cell=$((cell - 5))
        tessmir_move T_LEFT "$cell"
    fi
    # The check may open "KK" (square 1 hidden) or even win: every box it opens is accepted, the
    # name prompt with an empty name.
    box=$(tessmir_check)
    while [ -n "$box" ]; do
        accept "$box"
        box=""
        wait_until 2 has_dialog && box=$(find_window tessmir)
    done
    click_twips "$T_MAIN" "${T_ABOUT[@]}"
    accept "$(wait_dialog tessmir)"

    note "records window closed and made again"
    close_window "$records"
    click_twips "$T_MAIN" "${T_RECORDS[@]}"
    records=$(tessmir_records)
    shown=$(copy_text "$records" "${T_RECORDS_TEXT[@]}")
    [[ "$shown" == *" Квадрат: $WIN_CELL" ]] || fail "the records window shows '$shown'"

    note "Выход"
    click_twips "$T_MAIN" "${T_EXIT[@]}"
    ;;
vorlek)
    note "vorlek under valgrind"
    vorlek_start "$app"
    pid=$V_PID
    vorlek_win "Игрок"
    records=$(vorlek_records)
    record=$(record_bytes "Игрок" $((WIN_GUESSES - 1)) " Число: " "$WIN_NUMBER")
    printf '%s\r\n' "$record" >"$E2E_TMP/expected.log"
    wait_until 10 cmp -s "$app/rek/rek.log" "$E2E_TMP/expected.log" || true
    same_bytes "$app/rek/rek.log" "$E2E_TMP/expected.log" "rek/rek.log after the win"
    transcript=$(vorlek_transcript)
    [[ "$transcript" == *$'\n'"Вы угадали!Число :$WIN_NUMBER" ]] || fail "the transcript ends '${transcript##*$'\n'}'"

    note "new game and a guess"
    click_twips "$V_MAIN" "${V_NEW[@]}"
    vorlek_guess 0
    [ "$GUESS" = larger ] || fail "a guess of 0 was answered $GUESS"

    note "records window closed and made again"
    close_window "$records"
    click_twips "$V_MAIN" "${V_RECORDS[@]}"
    records=$(vorlek_records)
    shown=$(copy_text "$records" "${V_RECORDS_TEXT[@]}")
    [[ "$shown" == *" Число: $WIN_NUMBER" ]] || fail "the records window shows '$shown'"

    note "Выход"
    click_twips "$V_MAIN" "${V_EXIT[@]}"
    ;;
*)
    echo "usage: valgrind_game.sh tessmir|vorlek PROGRAM" >&2
    exit 2
    ;;
esac

wait_exit "$pid" $((30 * slow)) || fail "the program did not end after Выход"
grep -q "ERROR SUMMARY: 0 errors" "$E2E_TMP/valgrind.log" || fail "memcheck reported errors"
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS under valgrind"
note "no memcheck error, nothing definitely lost: $(grep -o 'total heap usage: .*' "$E2E_TMP/valgrind.log")"
