# SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
# SPDX-License-Identifier: MIT
# Sourced by the end-to-end scripts, the package and valgrind tests and tools/screenshots: the X
# session of xsession.sh, the two games' windows and controls as tables, and the steps of a player:
# start a game, press a control, win tessmir by walking the board and checking every square, win vorlek
# by halving the range, read the records window. Each step waits for what the player would see before
# it returns, and takes the window it acts on as an argument.
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"

# The windows of each game: the title, where a test places the main window and the records window so
# that none covers another, the client areas' sizes, and the record's detail label.
declare -rA TITLE=([tessmir]="Игра tessmir" [vorlek]="Falderon 2.1")
declare -rA MAIN_PLACE=([tessmir]="10 30" [vorlek]="10 360")
declare -rA RECORDS_PLACE=([tessmir]="260 30" [vorlek]="440 30")
declare -rA MAIN_SIZE=([tessmir]="225 271" [vorlek]="312 168")
declare -rA RECORDS_SIZE=([tessmir]="145 272" [vorlek]="154 369")
declare -rA DETAIL=([tessmir]=" Квадрат: " [vorlek]=" Число: ")
declare -rA ICON=([tessmir]=io.github.dravik.Tessmir [vorlek]=io.github.dravik.Vorlek)

# The controls, GAME.NAME: left, top, width and height in twips, 15 to a pixel. The records window's
# Text1 fills its window.
declare -rA CONTROL=(
    [tessmir.right]="1080 3240 495 255"      # Command1 ">"
    [tessmir.left]="120 3240 495 255"        # Command2 "<"
    [tessmir.check]="600 3240 495 255"       # Command3 "0к"
    [tessmir.down]="600 3480 495 375"        # Command4, the lower "||"
    [tessmir.up]="600 2880 495 375"          # Command5, the upper "||"
    [tessmir.new]="2160 2880 1095 375"       # Command6 "Новая игра"
    [tessmir.exit]="2160 3600 1095 375"      # Command7 "Выход"
    [tessmir.records]="2160 3240 1095 375"   # Command8 "Рекорды"
    [tessmir.about]="120 3720 255 255"       # Command9 "?"
    [tessmir.counter]="1680 3240 375 255"    # Label2, the attempts counter
    [tessmir.records_text]="0 0 2175 4095"
    [vorlek.transcript]="120 120 4455 1455"  # Text1
    [vorlek.input]="120 1680 2175 375"       # Text2
    [vorlek.ok]="2400 1680 495 375"          # Command1 "ОК"
    [vorlek.new]="120 2160 1215 255"         # Command2 "Новая игра"
    [vorlek.records]="1440 2160 1215 255"    # Command3 "Рекорды"
    [vorlek.exit]="2760 2160 1215 255"       # Command4 "Выход"
    [vorlek.counter]="3840 1680 735 255"     # Label2
    [vorlek.records_text]="0 0 2295 5535"
)

# spot CONTROL: the middle of the control, in pixels of its window's client area, as "X Y".
spot() {
    local box
    read -ra box <<<"${CONTROL[$1]:?no control $1}"
    echo $(((box[0] + box[2] / 2) / 15)) $(((box[1] + box[3] / 2) / 15))
}

# area CONTROL: the control's part of its window, as area_sum takes it.
area() {
    local box
    read -ra box <<<"${CONTROL[$1]:?no control $1}"
    echo "$((box[2] / 15))x$((box[3] / 15))+$((box[0] / 15))+$((box[1] / 15))"
}

# press WINDOW CONTROL: a click in the middle of the control.
press() {
    local at
    at=$(spot "$2")
    click "$1" $at
}

# press_into WINDOW CONTROL: a click that puts the keyboard into the control, as focus_click.
press_into() {
    local at
    at=$(spot "$2")
    focus_click "$1" $at
}

# copy_from WINDOW CONTROL: the text of the text box, as copy_text, with LF line ends: the boxes copy
# the log's own CR LF, and these checks compare lines.
copy_from() {
    local at
    at=$(spot "$2")
    copy_text "$1" $at | tr -d '\r'
}

# control_sum WINDOW CONTROL: a checksum of the control's picture, to see it change.
control_sum() {
    area_sum "$1" "$(area "$2")"
}

# main_window GAME PID: waits for the main window of the game started as the process PID, places it;
# prints its id. When none comes, it says whether the process has ended, and what the program printed.
main_window() {
    local id
    if ! id=$(wait_window "${TITLE[$1]}"); then
        is_dead "$2" || fail "$1 runs and shows no main window: $(cat "$E2E_TMP/$1.log")"
        fail "$1 has ended without a main window: $(cat "$E2E_TMP/$1.log")"
    fi
    place "$id" ${MAIN_PLACE[$1]}
    echo "$id"
}

# start_game GAME APP [USER]: starts APP/GAME, as USER when given, and waits for its main window;
# prints the window's id. Where the test needs the program's exit status, it calls start_program
# itself, outside $(...), and then main_window.
start_game() {
    start_program ${3:+-u "$3"} "$2/$1"
    main_window "$1" $!
}

# records_window GAME MAIN: waits for the records window of the program that shows MAIN, places it;
# prints its id.
records_window() {
    local id
    id=$(wait_window "Рекорды" "$(xdotool getwindowpid "$2")")
    place "$id" ${RECORDS_PLACE[$1]}
    echo "$id"
}

# expect_main_window GAME MAIN APP: fails unless the main window has the game's fixed size, neither
# minimize nor maximize box, and the installed 32x32 icon of APP as its window icon.
expect_main_window() {
    note "the main window of $1"
    fixed_size "$2" ${MAIN_SIZE[$1]} || fail "$1 is not fixed at ${MAIN_SIZE[$1]}: $(xwininfo -id "$2"; xprop -id "$2" WM_NORMAL_HINTS)"
    no_min_max "$2" || fail "$1 has a minimize or maximize box: $(xprop -id "$2" _MOTIF_WM_HINTS)"
    window_icon_is "$2" "$3/share/icons/hicolor/32x32/apps/${ICON[$1]}.png" \
        || fail "the window icon of $1 is not the installed 32x32 icon"
}

# expect_records_window GAME RECORDS: fails unless the records window has the game's fixed size and is
# a tool window, without a task bar entry, a minimize or a maximize box.
expect_records_window() {
    fixed_size "$2" ${RECORDS_SIZE[$1]} || fail "the records window of $1 is not fixed at ${RECORDS_SIZE[$1]}: $(xwininfo -id "$2")"
    tool_window "$2" && no_min_max "$2" || fail "the records window of $1 is no tool window"
}

# record_bytes GAME NAME ATTEMPTS VALUE: one record as the log holds it, with its line ends, in
# Windows-1251; to a file, since $(...) would take the last line end.
record_bytes() {
    printf '\r\n Имя: %s Попыток: %s%s%s\r\n' "$2" "$3" "${DETAIL[$1]}" "$4" | iconv -f UTF-8 -t CP1251
}

# shows_log RECORDS GAME LOG: whether the records window shows the text of LOG, a file in the log's
# encoding, as the clipboard gives it, with LF line ends; shows both when not.
shows_log() {
    local shown expected
    shown=$(copy_from "$1" "$2.records_text")
    expected=$(iconv -f CP1251 -t UTF-8 "$3" | tr -d '\r')
    [ "$shown" = "$expected" ] && return 0
    echo "the records window shows:" >&2
    printf '%s\n' "$shown" | od -c >&2
    echo "and not:" >&2
    printf '%s\n' "$expected" | od -c >&2
    return 1
}

# accept DIALOG: Return on a message box, as the player presses OK.
accept() {
    activate "$1"
    key Return
    wait_gone "$1"
}

# answer_prompt TITLE NAME: types NAME into the name prompt, reads it back from the entry, presses OK.
# The test's own clipboard holds NAME until the prompt's copy takes the clipboard over, so a paste that
# a busy program handles late still finds NAME; and while the entry takes no keys yet, the paste and
# the copy are made again.
try_name() {
    own_clipboard "$1"
    key ctrl+a ctrl+v ctrl+a ctrl+c
    wait_until $((PATIENCE / 12)) clipboard_from_program && clipboard_is "$1"
}
answer_prompt() {
    local prompt
    prompt=$(wait_dialog "$1")
    activate "$prompt"
    wait_until "$PATIENCE" try_name "$2" || fail "the name prompt holds '$(clipboard)', not '$2'"
    key Return
    wait_gone "$prompt"
}

# win GAME MAIN NAME: plays the game in the window MAIN to a win and enters NAME at the prompt; prints
# the record's attempts and value, "ATTEMPTS VALUE".
win() {
    "$1_win" "${@:2}"
}

# --- tessmir -------------------------------------------------------------------------------------

# The cursor square's fill.
CURSOR=128,128,255

# cell_x N, cell_y N: the middle of cell N in pixels; cells run down each column, 5 to a column.
cell_x() { echo $(((240 + 480 * (($1 - 1) / 5) + 247) / 15)); }
cell_y() { echo $(((240 + 480 * (($1 - 1) % 5) + 247) / 15)); }

# cursor_on MAIN CELL: whether the cursor square stands on the cell.
cursor_on() { [ "$(pixel "$1" "$(cell_x "$2")" "$(cell_y "$2")")" = "$CURSOR" ]; }

# neighbour CELL row|column: the arrow that leads to the next cell in the cell's row (left or right)
# or column (down or up), turned back at the board's edge, and that cell, as "ARROW CELL".
neighbour() {
    if [ "$2" = row ]; then
        [ "$1" -le 25 ] && echo right $(($1 + 5)) || echo left $(($1 - 5))
    else
        [ $(($1 % 5)) -ne 0 ] && echo down $(($1 + 1)) || echo up $(($1 - 1))
    fi
}

# tessmir_move MAIN ARROW CELL: one arrow button, then waits until the cursor stands on CELL.
tessmir_move() {
    press "$1" "tessmir.$2"
    wait_until "$PATIENCE" cursor_on "$1" "$3" || fail "the cursor did not reach cell $3"
}

# cursor_or_box MAIN CELL: whether the cursor stands on CELL or one of tessmir's boxes is open.
cursor_or_box() { cursor_on "$1" "$2" || [ -n "$(find_window tessmir)" ]; }

# tessmir_check MAIN: presses "0к" and waits until the counter shows the new attempt. Prints the box
# that the check opened, if any: the program creates it before it paints the new count.
tessmir_check() {
    local before
    before=$(control_sum "$1" tessmir.counter)
    press "$1" tessmir.check
    wait_until "$PATIENCE" area_changed "$1" "$(area tessmir.counter)" "$before" || fail "the check counted no attempt"
    find_window tessmir
}

# tessmir_win MAIN NAME: walks the board from cell 1, down the first column, up the second and so on,
# and checks each cell until "ok"; enters NAME at the prompt. The cursor must stand on cell 1, and the
# game be the program's first, whose checks the record counts. Prints "ATTEMPTS CELL".
tessmir_win() {
    local column row cell box attempts=0 previous=0
    for column in 0 1 2 3 4 5; do
        for row in 0 1 2 3 4; do
            [ $((column % 2)) -eq 1 ] && row=$((4 - row))
            cell=$((column * 5 + row + 1))
            if [ "$previous" -eq 1 ]; then
                # The first move: a "KK" box that the check of cell 1 opened after the count was shown
                # (a slow program's box can reach the window manager late) blocks it, and is found.
                press "$1" tessmir.down
                wait_until "$PATIENCE" cursor_or_box "$1" "$cell" || fail "the cursor did not reach cell $cell"
                box=$(find_window tessmir)
                if [ -n "$box" ]; then
                    note "cell 1 is hidden: KK, then ok"
                    accept "$box"
                    box=$(wait_dialog tessmir)
                    note "won at cell 1, attempt 1"
                    accept "$box"
                    answer_prompt tessmir "$2"
                    echo "1 1"
                    return 0
                fi
            elif [ "$previous" -ne 0 ]; then
                if [ $(((previous - 1) / 5)) -ne "$column" ]; then
                    tessmir_move "$1" right "$cell"
                elif [ "$cell" -gt "$previous" ]; then
                    tessmir_move "$1" down "$cell"
                else
                    tessmir_move "$1" up "$cell"
                fi
            fi
            previous=$cell
            attempts=$((attempts + 1))
            box=$(tessmir_check "$1")
            [ -n "$box" ] || continue
            if [ "$cell" -eq 1 ]; then
                # The hidden cell is 1: "KK" comes first, at every check, then "ok".
                note "cell 1 is hidden: KK, then ok"
                accept "$box"
                box=$(wait_dialog tessmir)
            fi
            note "won at cell $cell, attempt $attempts"
            accept "$box"
            answer_prompt tessmir "$2"
            echo "$attempts $cell"
            return 0
        done
    done
    fail "all 30 cells checked and no win"
}

# --- vorlek --------------------------------------------------------------------------------------

# vorlek_answer MAIN TEXT: presses "ОК" with TEXT in the input box; prints "smaller", "larger" or
# "hit": a hit opens the name prompt, which takes the copy keys meant for the transcript.
vorlek_answer() {
    press "$1" vorlek.ok

    local sentinel="transcript-sentinel-$RANDOM" deadline=$((SECONDS + PATIENCE)) last
    own_clipboard "$sentinel"
    press "$1" vorlek.transcript
    key ctrl+a ctrl+c
    while :; do
        if [ "$(clipboard)" != "$sentinel" ]; then
            last=$(clipboard | tail -n 1)
            case "$last" in
            "$2-Меньше!") echo smaller ;;
            "$2-Больше!") echo larger ;;
            *) fail "the guess $2 was answered '$last'" ;;
            esac
            return 0
        fi
        if [ -n "$(find_window vorlek)" ]; then
            echo hit
            return 0
        fi
        [ "$SECONDS" -lt "$deadline" ] || fail "the guess $2 got no answer"
        sleep 0.1
    done
}

# vorlek_guess MAIN TEXT: types TEXT into the input box and presses "ОК"; prints the answer as
# vorlek_answer.
vorlek_guess() {
    press_into "$1" vorlek.input
    key ctrl+a
    xdotool type --delay 30 "$2"
    vorlek_answer "$1" "$2"
}

# vorlek_halve MAIN [typed]: halves the range 1..10000 until a guess is right, and leaves the name
# prompt open; with "typed", the first guess, 5000, already stands in the input box. Prints the lines
# that the guesses add to the transcript, the winning one last.
vorlek_halve() {
    local low=1 high=10000 middle typed=${2:-} answer guesses=0
    while [ "$low" -le "$high" ]; do
        middle=$(((low + high) / 2))
        if [ -n "$typed" ]; then
            answer=$(vorlek_answer "$1" "$middle")
            typed=""
        else
            answer=$(vorlek_guess "$1" "$middle")
        fi
        guesses=$((guesses + 1))
        case "$answer" in
        smaller)
            echo "$middle-Меньше!"
            high=$((middle - 1))
            ;;
        larger)
            echo "$middle-Больше!"
            low=$((middle + 1))
            ;;
        hit)
            note "won with $middle at guess $guesses"
            echo "Вы угадали!Число :$middle"
            return 0
            ;;
        esac
    done
    fail "the range is empty and no guess was right"
}

# vorlek_score LINES: the record of a game whose guesses added LINES, as "ATTEMPTS NUMBER": the record
# counts the guesses before the winning one.
vorlek_score() {
    echo $(($(wc -l <<<"$1") - 1)) "${1##*:}"
}

# vorlek_win MAIN NAME: halves the range until the guess is right and enters NAME at the prompt. Prints
# "ATTEMPTS NUMBER".
vorlek_win() {
    local lines
    lines=$(vorlek_halve "$1")
    answer_prompt vorlek "$2"
    vorlek_score "$lines"
}
