#!/usr/bin/env bash
# readonly_log.sh PREFIX: a win with a read-only rek/rek.log, played by a player without the right to
# write it: each program says so in a message box of its own title, the log keeps every byte, and the
# game goes on.
here=$(dirname "$0")
source "$here/xsession.sh"
source "$here/games.sh"

# root may write any file; the programs then run as a system user of their own.
player=""
if [ "$(id -u)" -eq 0 ]; then
    player=tessmir-e2e
    id -u "$player" >/dev/null 2>&1 \
        || useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$player"
fi

start_x
app=$(install_copy "$1")
old=$(record_bytes "Старый" 5 " Квадрат: " 7)
printf '%s\r\n' "$old" >"$app/rek/rek.log"
[ -z "$player" ] || chown -R "$player" "$app"
chmod 444 "$app/rek/rek.log"
cp "$app/rek/rek.log" "$E2E_TMP/expected.log"

# Guards a failed save that goes unreported, reaches the log, or stops the program: the message box
# comes after the name, the record stays in the shown window only, and a new game is played.
note "vorlek"
vorlek_start "$app" "$player"
vorlek_win "Игрок"
box=$(wait_dialog vorlek)
records=$(vorlek_records)
accept "$box"
same_bytes "$app/rek/rek.log" "$E2E_TMP/expected.log" "the read-only log after vorlek's win"
line=$(printf ' Имя: Игрок Попыток: %s Число: %s' $((WIN_GUESSES - 1)) "$WIN_NUMBER")
[ "$(copy_text "$records" "${V_RECORDS_TEXT[@]}")" = $'\n Имя: Старый Попыток: 5 Квадрат: 7\n\n'"$line" ] \
    || fail "vorlek's records window does not hold the record that could not be saved"
click_twips "$V_MAIN" "${V_NEW[@]}"
vorlek_guess 10001
[ "$GUESS" = smaller ] || fail "vorlek's new game answered 10001 with $GUESS"

note "tessmir"
tessmir_start "$app" "$player"
tessmir_win "Игрок"
box=$(wait_dialog tessmir)
accept "$box"
same_bytes "$app/rek/rek.log" "$E2E_TMP/expected.log" "the read-only log after tessmir's win"
click_twips "$T_MAIN" "${T_NEW[@]}"
if [ "$WIN_CELL" -le 25 ]; then
    tessmir_move T_RIGHT $((WIN_CELL + 5))
else
    tessmir_move T_LEFT $((WIN_CELL - 5))
fi

# Guards a save that leaves a half-written file of its own beside the log.
[ "$(ls -A "$app/rek")" = rek.log ] || fail "rek/ holds more than the log: $(ls -A "$app/rek")"
