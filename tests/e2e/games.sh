# Sourced after xsession.sh: the two games' controls by their places in twips, and the moves of a
# player who wants to win: tessmir by walking the board and checking every square, vorlek by halving
# the range. Every step waits for what the player would see before the next one.

# --- tessmir -------------------------------------------------------------------------------------

# Command1 ">", Command2 "<", Command3 "0к", Command4 the lower "||", Command5 the upper "||",
# Command6 "Новая игра", Command7 "Выход", Command8 "Рекорды", Command9 "?": left, top, width, height.
T_RIGHT=(1080 3240 495 255)
T_LEFT=(120 3240 495 255)
T_CHECK=(600 3240 495 255)
T_DOWN=(600 3480 495 375)
T_UP=(600 2880 495 375)
T_NEW=(2160 2880 1095 375)
T_EXIT=(2160 3600 1095 375)
T_RECORDS=(2160 3240 1095 375)
T_ABOUT=(120 3720 255 255)
# Label2, the attempts counter, in pixels: it changes at every check.
T_COUNTER=25x17+112+216
# The cursor square's fill.
T_CURSOR=128,128,255

# cell_x N, cell_y N: the middle of cell N in pixels; cells run down each column, 5 to a column.
cell_x() { echo $(((240 + 480 * (($1 - 1) / 5) + 247) / 15)); }
cell_y() { echo $(((240 + 480 * (($1 - 1) % 5) + 247) / 15)); }

cursor_on() { [ "$(pixel "$1" "$(cell_x "$2")" "$(cell_y "$2")")" = "$T_CURSOR" ]; }
area_changed() { [ "$(area_sum "$1" "$2")" != "$3" ]; }
area_is() { [ "$(area_sum "$1" "$2")" = "$3" ]; }

# tessmir_start APP [USER]: starts the program; sets T_PID, the process started, T_MAIN, its main
# window, and T_WPID, the process that shows it (another one when run as USER).
tessmir_start() {
    start_program "$1/tessmir" "${2:-}"
    T_PID=$PROGRAM_PID
    T_MAIN=$(wait_window "Игра tessmir")
    T_WPID=$(xdotool getwindowpid "$T_MAIN")
    place "$T_MAIN" 10 30
}

# tessmir_move BUTTON CELL: one arrow button, then waits until the cursor stands on CELL.
tessmir_move() {
    local -n button=$1
    click_twips "$T_MAIN" "${button[@]}"
    wait_until "$PATIENCE" cursor_on "$T_MAIN" "$2" || fail "the cursor did not reach cell $2"
}

# wait_dialog TITLE: waits for a message box or prompt of that title; prints its id.
wait_dialog() {
    local deadline=$((SECONDS + PATIENCE)) id
    while :; do
        id=$(find_window "$1")
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        [ "$SECONDS" -lt "$deadline" ] || fail "no dialog titled '$1' appeared"
        sleep 0.1
    done
}

# accept DIALOG: Return on a message box, as the player presses OK.
accept() {
    activate "$1"
    key Return
    wait_gone "$1"
}

# answer_prompt TITLE NAME: types NAME into the name prompt, reads it back from the entry, presses OK.
# The test's own clipboard keeps NAME until the prompt's copy takes the clipboard over, so a paste that
# a busy program handles late still finds NAME.
answer_prompt() {
    local prompt typed
    prompt=$(wait_dialog "$1")
    activate "$prompt"
    paste "$2"
    key ctrl+a ctrl+c
    wait_until "$PATIENCE" clipboard_from_program || fail "the name prompt holds no text"
    typed=$(clipboard)
    [ "$typed" = "$2" ] || fail "the name prompt holds '$typed', not '$2'"
    key Return
    wait_gone "$prompt"
}

# tessmir_check: presses "0к" and waits until the counter shows the new attempt. Prints the box that
# the check opened, if any: the program creates it before it paints the new count.
tessmir_check() {
    local before
    before=$(area_sum "$T_MAIN" "$T_COUNTER")
    click_twips "$T_MAIN" "${T_CHECK[@]}"
    wait_until "$PATIENCE" area_changed "$T_MAIN" "$T_COUNTER" "$before" || fail "the check counted no attempt"
    find_window tessmir
}

# tessmir_win NAME: walks the board from cell 1, down the first column, up the second and so on, and
# checks each cell until "ok"; enters NAME at the prompt. The cursor must stand on cell 1. Sets
# WIN_CELL and WIN_ATTEMPTS (the checks made, this one game being the program's first).
tessmir_win() {
    local column row cell box attempts=0 previous=0
    for column in 0 1 2 3 4 5; do
        for row in 0 1 2 3 4; do
            [ $((column % 2)) -eq 1 ] && row=$((4 - row))
            cell=$((column * 5 + row + 1))
            if [ "$previous" -ne 0 ]; then
                if [ $(((previous - 1) / 5)) -ne "$column" ]; then
                    tessmir_move T_RIGHT "$cell"
                elif [ "$cell" -gt "$previous" ]; then
                    tessmir_move T_DOWN "$cell"
                else
                    tessmir_move T_UP "$cell"
                fi
            fi
            previous=$cell
            attempts=$((attempts + 1))
            box=$(tessmir_check)
            [ -n "$box" ] || continue
            if [ "$cell" -eq 1 ]; then
                # The hidden cell is 1: "KK" comes first, at every check, then "ok".
                note "cell 1 is hidden: KK, then ok"
                accept "$box"
                box=$(wait_dialog tessmir)
            fi
            note "won at cell $cell, attempt $attempts"
            accept "$box"
            answer_prompt tessmir "$1"
            WIN_CELL=$cell
            WIN_ATTEMPTS=$attempts
            return 0
        done
    done
    fail "all 30 cells checked and no win"
}

# tessmir_records, vorlek_records: wait for the program's records window and place it where no other
# window of a test lies; print its id.
tessmir_records() {
    local id
    id=$(wait_window "Рекорды" "$T_WPID")
    place "$id" 260 30
    echo "$id"
}

vorlek_records() {
    local id
    id=$(wait_window "Рекорды" "$V_WPID")
    place "$id" 440 30
    echo "$id"
}

# Text1 of the records window, in pixels.
T_RECORDS_TEXT=(72 136)
V_RECORDS_TEXT=(76 184)

# --- vorlek --------------------------------------------------------------------------------------

# Text1 the transcript, Text2 the input box, Command1 "ОК", Command2 "Новая игра", Command3 "Рекорды",
# Command4 "Выход": left, top, width, height.
V_TRANSCRIPT=(120 120 4455 1455)
V_INPUT=(120 1680 2175 375)
V_OK=(2400 1680 495 375)
V_NEW=(120 2160 1215 255)
V_RECORDS=(1440 2160 1215 255)
V_EXIT=(2760 2160 1215 255)
# Label2, the attempts counter, in pixels.
V_COUNTER=49x17+256+112

# vorlek_start APP [USER]: starts the program; sets V_PID, V_MAIN and V_WPID as tessmir_start does.
vorlek_start() {
    start_program "$1/vorlek" "${2:-}"
    V_PID=$PROGRAM_PID
    V_MAIN=$(wait_window "Falderon 2.1")
    V_WPID=$(xdotool getwindowpid "$V_MAIN")
    place "$V_MAIN" 10 360
}

# vorlek_transcript: the transcript's text as the clipboard gives it, lines ending in LF.
vorlek_transcript() {
    copy_text "$V_MAIN" $(((120 + 4455 / 2) / 15)) $(((120 + 1455 / 2) / 15))
}

# vorlek_guess TEXT: types TEXT into the input box and presses "ОК"; sets GUESS as vorlek_answer.
vorlek_guess() {
    focus_click "$V_MAIN" $(((120 + 2175 / 2) / 15)) $(((1680 + 375 / 2) / 15))
    key ctrl+a
    xdotool type --delay 30 "$1"
    vorlek_answer "$1"
}

# vorlek_answer TEXT: presses "ОК" with TEXT in the input box. Sets GUESS to "smaller", "larger" or
# "hit": a hit opens the name prompt, which takes the copy keys meant for the transcript.
vorlek_answer() {
    click_twips "$V_MAIN" "${V_OK[@]}"

    local sentinel="transcript-sentinel-$RANDOM" deadline=$((SECONDS + PATIENCE)) last
    own_clipboard "$sentinel"
    click_twips "$V_MAIN" "${V_TRANSCRIPT[@]}"
    key ctrl+a ctrl+c
    while :; do
        if [ "$(clipboard)" != "$sentinel" ]; then
            last=$(clipboard | tail -n 1)
            case "$last" in
            "$1-Меньше!") GUESS=smaller ;;
            "$1-Больше!") GUESS=larger ;;
            *) fail "the guess $1 was answered '$last'" ;;
            esac
            return 0
        fi
        if [ -n "$(find_window vorlek)" ]; then
            GUESS=hit
            return 0
        fi
        [ "$SECONDS" -lt "$deadline" ] || fail "the guess $1 got no answer"
        sleep 0.1
    done
}

# vorlek_win NAME [typed]: halves the range 1..10000 until the guess is right and enters NAME at the
# prompt; with "typed", the first guess, 5000, already stands in the input box. Sets WIN_NUMBER,
# WIN_GUESSES (the winning one included) and WIN_LINES, the lines the guesses added.
vorlek_win() {
    local low=1 high=10000 middle typed=${2:-}
    WIN_GUESSES=0
    WIN_LINES=()
    while [ "$low" -le "$high" ]; do
        middle=$(((low + high) / 2))
        if [ -n "$typed" ]; then
            vorlek_answer "$middle"
            typed=""
        else
            vorlek_guess "$middle"
        fi
        WIN_GUESSES=$((WIN_GUESSES + 1))
        case "$GUESS" in
        smaller)
            WIN_LINES+=("$middle-Меньше!")
            high=$((middle - 1))
            ;;
        larger)
            WIN_LINES+=("$middle-Больше!")
            low=$((middle + 1))
            ;;
        hit)
            note "won with $middle at guess $WIN_GUESSES"
            answer_prompt vorlek "$1"
            WIN_NUMBER=$middle
            WIN_LINES+=("Вы угадали!Число :$middle")
            return 0
            ;;
        esac
    done
    fail "the range is empty and no guess was right"
}
