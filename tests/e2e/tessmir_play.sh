#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
# SPDX-License-Identifier: MIT
# tessmir_play.sh PREFIX: the installed tessmir played to a win in a real X server: its window, the
# walk over the board, the name prompt, the record in rek/rek.log and the play buttons after the win.
source "$(dirname "$0")/games.sh"

start_x
app=$(install_copy "$1")
main=$(start_game tessmir "$app")

# Guards a wrong caption (the window is found by its exact title), a resizable or wrongly sized window,
# minimize and maximize boxes, or a window icon other than the installed one.
expect_main_window tessmir "$main" "$app"

# Guards a cursor drawn in another colour or elsewhere than on cell 1 at start.
wait_until "$PATIENCE" cursor_on "$main" 1 || fail "cell 1 shows $(pixel "$main" "$(cell_x 1)" "$(cell_y 1)"), not the cursor"
! cursor_on "$main" 2 || fail "cell 2 shows the cursor at start"

# Guards a start without the focus on ">", a tab order that does not go on to "<", and a counter label
# that does not open the records window.
note "keyboard and counter"
activate "$main"
key space
wait_until "$PATIENCE" cursor_on "$main" 6 || fail "Space at start did not move the cursor right"
key Tab space
wait_until "$PATIENCE" cursor_on "$main" 1 || fail "Tab and Space did not move the cursor back left"
press "$main" tessmir.counter
records=$(records_window tessmir "$main")
close_window "$records"

# Guards a win that is not found on the hidden cell, a wrong name, count or square in the record,
# any byte of the log other than CR LF, the record and CR LF in Windows-1251, and a records window
# that does not show the record just made.
note "walk"
won=$(win tessmir "$main" "Игрок Тест")
records=$(records_window tessmir "$main")
# Guards a records window that takes the keyboard when it comes up after a win: the keys meant for the
# game would go into its editable box, and with the next win into the shared log.
wait_until "$PATIENCE" is_focused "$main" || fail "the records window took the keyboard after the win"
key x
expect_records_window tessmir "$records"
record_bytes tessmir "Игрок Тест" $won >"$E2E_TMP/expected.log"
wait_bytes "$app/rek/rek.log" "$E2E_TMP/expected.log" || fail "rek/rek.log after the win"
shows_log "$records" tessmir "$E2E_TMP/expected.log" || fail "the records window after the win, or keys after it in its box"

# Guards play buttons that stay usable after a win, or that "Новая игра" does not give back: an arrow
# and the check clicked after the win change nothing, while "?" still answers; after "Новая игра" the
# arrow moves the cursor one cell.
note "after the win"
cell=${won#* }
read -r arrow next <<<"$(neighbour "$cell" row)"
counter=$(control_sum "$main" tessmir.counter)
press "$main" "tessmir.$arrow"
press "$main" tessmir.check
press "$main" tessmir.about
about=$(wait_dialog tessmir) # shown only once the two clicks before it have been handled
accept "$about"
# The window repaints what the box covered only after it closed.
wait_until "$PATIENCE" area_is "$main" "$(area tessmir.counter)" "$counter" || fail "a check after the win counted an attempt"
wait_until "$PATIENCE" cursor_on "$main" "$cell" || fail "an arrow moved the cursor after the win"
press "$main" tessmir.new
tessmir_move "$main" "$arrow" "$next"
