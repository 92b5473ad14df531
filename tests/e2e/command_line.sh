#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
# SPDX-License-Identifier: MIT
# command_line.sh PREFIX: Qt's own options on the command line reach neither installed program: each,
# started with "-reverse -style windows", draws its main window pixel for pixel as a plain start does,
# while Qt's environment variables still apply.
source "$(dirname "$0")/games.sh"

start_x
app=$(install_copy "$1")

# painted GAME MAIN: whether the window shows its first paint, which holds every control at once: the
# cursor on cell 1 in tessmir, the green input box in vorlek.
painted() {
    case "$1" in
    tessmir) cursor_on "$2" 1 ;;
    vorlek) [ "$(pixel "$2" $(spot vorlek.input))" = 0,192,0 ] ;;
    esac
}

# picture GAME MAIN FILE: the window's client area as a PNG, with vorlek's input box blanked, where the
# caret blinks.
picture() {
    local blank=()
    if [ "$1" = vorlek ]; then
        local box
        read -ra box <<<"${CONTROL[vorlek.input]}"
        blank=(-fill black -draw "rectangle $((box[0] / 15)),$((box[1] / 15)) $(((box[0] + box[2]) / 15)),$(((box[1] + box[3]) / 15))")
    fi
    import -window "$2" -depth 8 png:- 2>/dev/null | convert png:- "${blank[@]}" "$3"
}

# differing A B: the number of pixels in which two pictures differ.
differing() {
    compare -metric AE "$1" "$2" null: 2>&1 || true
}
same_picture() {
    picture "$1" "$2" "$3"
    [ "$(differing "$3" "$4")" = 0 ]
}

# start_shown GAME [ARGUMENT...]: starts the game and waits for its placed main window; leaves the
# process's id in SHOWN_PID and the window's id in SHOWN_MAIN.
start_shown() {
    start_program "$app/$1" "${@:2}"
    SHOWN_PID=$!
    SHOWN_MAIN=$(main_window "$1" "$SHOWN_PID")
}

# stop GAME: ends the game started last, by its id, without a click that would leave the pointer over
# a window; waits until its window is gone.
stop() {
    kill "$SHOWN_PID"
    wait_until "$PATIENCE" is_dead "$SHOWN_PID" || fail "$1 did not end"
    wait "$SHOWN_PID" || true
    wait_gone "$SHOWN_MAIN"
}

for game in tessmir vorlek; do
    note "$game: a plain start"
    start_shown "$game"
    wait_until "$PATIENCE" painted "$game" "$SHOWN_MAIN" || fail "$game shows no painted window"
    picture "$game" "$SHOWN_MAIN" "$E2E_TMP/$game-plain.png"
    stop "$game"

    # Guards a program that takes Qt's options from its command line: -reverse mirrors the window
    # (the right-move button shows "<"), -style windows draws every control otherwise.
    note "$game: -reverse -style windows"
    start_shown "$game" -reverse -style windows
    wait_until "$PATIENCE" same_picture "$game" "$SHOWN_MAIN" "$E2E_TMP/$game-options.png" "$E2E_TMP/$game-plain.png" \
        || fail "$game started with -reverse -style windows draws $(differing "$E2E_TMP/$game-options.png" "$E2E_TMP/$game-plain.png") pixels otherwise than a plain start"
    stop "$game"
done

# Guards a start-up that shuts out the environment with the command line: Qt's variables still apply.
note "tessmir: QT_STYLE_OVERRIDE=windows"
start_program QT_STYLE_OVERRIDE=windows "$app/tessmir"
SHOWN_PID=$!
SHOWN_MAIN=$(main_window tessmir "$SHOWN_PID")
wait_until "$PATIENCE" painted tessmir "$SHOWN_MAIN" || fail "tessmir shows no painted window"
picture tessmir "$SHOWN_MAIN" "$E2E_TMP/tessmir-environment.png"
[ "$(differing "$E2E_TMP/tessmir-environment.png" "$E2E_TMP/tessmir-plain.png")" != 0 ] \
    || fail "tessmir with QT_STYLE_OVERRIDE=windows draws as a plain start: the environment did not reach it"
stop tessmir
