#!/usr/bin/env bash
# exit_and_close.sh PREFIX: how each installed program ends with its records window open: "Выход"
# ends it at once with status 0; closing the main window leaves it running until the records window
# is closed too.
here=$(dirname "$0")
source "$here/xsession.sh"
source "$here/games.sh"

start_x
app=$(install_copy "$1")
# A record in the log gives the records window a text to copy out, which shows that a program runs on.
printf '%s\r\n' "$(record_bytes "Старый" 5 " Квадрат: " 7)" >"$app/rek/rek.log"
line=' Имя: Старый Попыток: 5 Квадрат: 7'

for game in tessmir vorlek; do
    if [ "$game" = tessmir ]; then
        start_main() { tessmir_start "$app"; MAIN=$T_MAIN PID=$T_PID; }
        records_of() { tessmir_records; }
        RECORDS=("${T_RECORDS[@]}") EXIT=("${T_EXIT[@]}") RECORDS_TEXT=("${T_RECORDS_TEXT[@]}")
    else
        start_main() { vorlek_start "$app"; MAIN=$V_MAIN PID=$V_PID; }
        records_of() { vorlek_records; }
        RECORDS=("${V_RECORDS[@]}") EXIT=("${V_EXIT[@]}") RECORDS_TEXT=("${V_RECORDS_TEXT[@]}")
    fi

    # Guards an exit button that leaves the program running, or ends it with a failure status,
    # while its records window is open.
    note "$game: Выход with the records window open"
    start_main
    click_twips "$MAIN" "${RECORDS[@]}"
    records=$(records_of)
    click_twips "$MAIN" "${EXIT[@]}"
    wait_exit "$PID" "$PATIENCE" || fail "$game still runs after Выход"
    [ "$EXIT_STATUS" -eq 0 ] || fail "$game ended with status $EXIT_STATUS after Выход"
    # The server removes a program's windows once it has seen the program go.
    wait_until "$PATIENCE" is_gone "$records" || fail "the records window of $game outlived the program"

    # Guards a program that ends with its main window while the records window is open, or that
    # goes on running once the records window is closed too.
    note "$game: the main window closed first"
    start_main
    click_twips "$MAIN" "${RECORDS[@]}"
    records=$(records_of)
    wmctrl -i -c "$MAIN"
    wait_until "$PATIENCE" is_hidden "$MAIN" || fail "the main window of $game did not close"
    [ -n "$(visible_window "Рекорды" "$PID")" ] || fail "the records window of $game closed with the main window"
    # A program that ends with its main window has ended before it takes the next click: the records
    # window still copies its text out after the close, so the program runs on.
    [ "$(copy_text "$records" "${RECORDS_TEXT[@]}")" = $'\n'"$line" ] \
        || fail "the records window of $game does not answer once the main window closed"
    ! is_dead "$PID" || fail "$game ended when its main window closed"
    wmctrl -i -c "$records"
    wait_exit "$PID" "$PATIENCE" || fail "$game still runs with no window open"
    [ "$EXIT_STATUS" -eq 0 ] || fail "$game ended with status $EXIT_STATUS"
done
