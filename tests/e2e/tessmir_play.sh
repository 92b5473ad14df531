#!/usr/bin/env bash
# tessmir_play.sh PREFIX: the installed tessmir played to a win in a real X server: its window, the
# walk over the board, the name prompt, the record in rek/rek.log and the play buttons after the win.
here=$(dirname "$0")
source "$here/xsession.sh"
source "$here/games.sh"

start_x
app=$(install_copy "$1")
tessmir_start "$app"

# Guards a wrong caption, a resizable or wrongly sized window, or minimize and maximize boxes.
note "window"
[ "$(xprop -id "$T_MAIN" -notype _NET_WM_NAME)" = '_NET_WM_NAME = "Игра tessmir"' ] || fail "caption"
fixed_size "$T_MAIN" 225 271 || fail "not fixed at 225 x 271: $(xwininfo -id "$T_MAIN"; xprop -id "$T_MAIN" WM_NORMAL_HINTS)"
no_min_max "$T_MAIN" || fail "minimize or maximize box: $(xprop -id "$T_MAIN" _MOTIF_WM_HINTS)"

# Guards a window icon that differs from the installed desktop icon.
window_icon_is "$T_MAIN" "$app/share/icons/hicolor/32x32/apps/io.github.dravik.Tessmir.png" \
    || fail "the window icon is not the installed 32x32 icon"

# Guards a cursor drawn in another colour or elsewhere than on cell 1 at start.
wait_until "$PATIENCE" cursor_on "$T_MAIN" 1 || fail "cell 1 shows $(pixel "$T_MAIN" "$(cell_x 1)" "$(cell_y 1)"), not the cursor"
! cursor_on "$T_MAIN" 2 || fail "cell 2 shows the cursor at start"

# Guards a start without the focus on ">", a tab order that does not go on to "<", and a counter label
# that does not open the records window.
note "keyboard and counter"
activate "$T_MAIN"
key space
wait_until "$PATIENCE" cursor_on "$T_MAIN" 6 || fail "Space at start did not move the cursor right"
key Tab space
wait_until "$PATIENCE" cursor_on "$T_MAIN" 1 || fail "Tab and Space did not move the cursor back left"
click "$T_MAIN" $(((1680 + 375 / 2) / 15)) $(((3240 + 255 / 2) / 15))
records=$(tessmir_records)
wmctrl -i -c "$records"
wait_gone "$records"

# Guards a win that is not found on the hidden cell, a wrong name, count or square in the record,
# and any byte of the log other than CR LF, the record and CR LF in Windows-1251.
note "walk"
name="Игрок Тест"
tessmir_win "$name"
records=$(tessmir_records)
# Guards a records window of another size, resizable, or with a task bar entry.
fixed_size "$records" 145 272 || fail "records window not fixed at 145 x 272: $(xwininfo -id "$records")"
tool_window "$records" && no_min_max "$records" || fail "the records window is no tool window"
record=$(record_bytes "$name" "$WIN_ATTEMPTS" " Квадрат: " "$WIN_CELL")
printf '%s\r\n' "$record" >"$E2E_TMP/expected.log"
wait_until "$PATIENCE" cmp -s "$app/rek/rek.log" "$E2E_TMP/expected.log" || true
same_bytes "$app/rek/rek.log" "$E2E_TMP/expected.log" "rek/rek.log after the win"

# Guards a records window that does not show the record just made.
shown=$(copy_text "$records" "${T_RECORDS_TEXT[@]}")
expected=$(printf '\n Имя: %s Попыток: %s Квадрат: %s' "$name" "$WIN_ATTEMPTS" "$WIN_CELL")
[ "$shown" = "$expected" ] || fail "the records window shows '$shown'"

# Guards play buttons that stay usable after a win, or that "Новая игра" does not give back: an arrow
# and the check clicked after the win change nothing, while "?" still answers; after "Новая игра" the
# arrow moves the cursor one cell.
note "after the win"
if [ "$WIN_CELL" -le 25 ]; then
    arrow=T_RIGHT next=$((WIN_CELL + 5))
else
    arrow=T_LEFT next=$((WIN_CELL - 5))
fi
declare -n arrow_place=$arrow
counter=$(area_sum "$T_MAIN" "$T_COUNTER")
click_twips "$T_MAIN" "${arrow_place[@]}"
click_twips "$T_MAIN" "${T_CHECK[@]}"
click_twips "$T_MAIN" "${T_ABOUT[@]}"
about=$(wait_dialog tessmir) # shown only once the two clicks before it have been handled
accept "$about"
# The window repaints what the box covered only after it closed.
wait_until "$PATIENCE" area_is "$T_MAIN" "$T_COUNTER" "$counter" || fail "a check after the win counted an attempt"
wait_until "$PATIENCE" cursor_on "$T_MAIN" "$WIN_CELL" || fail "an arrow moved the cursor after the win"
click_twips "$T_MAIN" "${T_NEW[@]}"
tessmir_move "$arrow" "$next"
