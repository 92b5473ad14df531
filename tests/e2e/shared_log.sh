#!/usr/bin/env bash
# shared_log.sh PREFIX: the two installed programs share one rek/rek.log: a record made by one shows in
# the other's records window when that window is next created, and the log grows as both save.
here=$(dirname "$0")
source "$here/xsession.sh"
source "$here/games.sh"

start_x
app=$(install_copy "$1")

# tessmir's records window, made and closed before any record, is made anew from the log below.
tessmir_start "$app"
click_twips "$T_MAIN" "${T_RECORDS[@]}"
records=$(tessmir_records)
wmctrl -i -c "$records"
wait_gone "$records"

# Guards a program that writes its log elsewhere than beside itself in rek/rek.log, or reads it so.
note "vorlek wins"
vorlek_start "$app"
vorlek_win "Вера"
v_records=$(vorlek_records)
v_record=$(record_bytes "Вера" $((WIN_GUESSES - 1)) " Число: " "$WIN_NUMBER")
v_line=$(printf ' Имя: Вера Попыток: %s Число: %s' $((WIN_GUESSES - 1)) "$WIN_NUMBER")

click_twips "$T_MAIN" "${T_RECORDS[@]}"
records=$(tessmir_records)
[ "$(copy_text "$records" "${T_RECORDS_TEXT[@]}")" = $'\n'"$v_line" ] || fail "tessmir does not show vorlek's record"

# Guards a save that does not write the saving window's whole text: tessmir's window, made from the
# log, holds vorlek's record and its line end, and its own record follows after an empty line.
note "tessmir wins"
tessmir_win "Тимур"
t_record=$(record_bytes "Тимур" "$WIN_ATTEMPTS" " Квадрат: " "$WIN_CELL")
t_line=$(printf ' Имя: Тимур Попыток: %s Квадрат: %s' "$WIN_ATTEMPTS" "$WIN_CELL")
printf '%s\r\n%s\r\n' "$v_record" "$t_record" >"$E2E_TMP/expected.log"
wait_until "$PATIENCE" cmp -s "$app/rek/rek.log" "$E2E_TMP/expected.log" || true
same_bytes "$app/rek/rek.log" "$E2E_TMP/expected.log" "rek/rek.log after both wins"

# Guards a records window that reads the log again while it stays open, or not when it is made anew.
[ "$(copy_text "$v_records" "${V_RECORDS_TEXT[@]}")" = $'\n'"$v_line" ] || fail "vorlek's open records window changed"
wmctrl -i -c "$v_records"
wait_gone "$v_records"
click_twips "$V_MAIN" "${V_RECORDS[@]}"
v_records=$(vorlek_records)
[ "$(copy_text "$v_records" "${V_RECORDS_TEXT[@]}")" = $'\n'"$v_line"$'\n\n'"$t_line" ] \
    || fail "vorlek's records window, opened again, does not show tessmir's record"
