#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
# SPDX-License-Identifier: MIT
# exit_and_close.sh PREFIX: how each installed program ends with its records window open: "Выход"
# ends it at once with status 0; closing the main window leaves it running until the records window
# is closed too.
source "$(dirname "$0")/games.sh"

start_x
app=$(install_copy "$1")
# A record in the log gives the records window a text to copy out, which shows that a program runs on.
record_bytes tessmir "Старый" 5 7 >"$app/rek/rek.log"

# Each program ends in two ways, each from a fresh start with the records window open.
for game in tessmir vorlek; do
    for end in exit close; do
        note "$game: $end with the records window open"
        start_program "$app/$game"
        pid=$!
        main=$(main_window "$game" "$pid")
        press "$main" "$game.records"
        records=$(records_window "$game" "$main")
        if [ "$end" = exit ]; then
            # Guards an exit button that leaves the program running, or ends it with a failure status,
            # while its records window is open.
            press "$main" "$game.exit"
            wait_exit "$pid" "$game after Выход" || fail "$game ended with status $? after Выход"
            # The server removes a program's windows once it has seen the program go.
            wait_until "$PATIENCE" is_gone "$records" || fail "the records window of $game outlived the program"
        else
            # Guards a program that ends with its main window while the records window is open, or
            # that goes on running once the records window is closed too.
            wmctrl -i -c "$main"
            wait_until "$PATIENCE" is_hidden "$main" || fail "the main window of $game did not close"
            is_viewable "$records" || fail "the records window of $game closed with the main window"
            # A program that ends with its main window has ended before it takes the next click: the
            # records window still copies its text out after the close, so the program runs on.
            shows_log "$records" "$game" "$app/rek/rek.log" \
                || fail "the records window of $game does not answer once the main window closed"
            ! is_dead "$pid" || fail "$game ended when its main window closed"
            wmctrl -i -c "$records"
            wait_exit "$pid" "$game with no window open" || fail "$game ended with status $?"
        fi
    done
done
