#!/usr/bin/env bash
# vorlek_play.sh PREFIX: the installed vorlek played to a win in a real X server by halving the range:
# its window, the transcript read back, the record in rek/rek.log, "ОК" after the win and a new game.
here=$(dirname "$0")
source "$here/xsession.sh"
source "$here/games.sh"

start_x
app=$(install_copy "$1")
vorlek_start "$app"

# Guards a resizable or wrongly sized window, minimize and maximize boxes, or a window icon other than
# the installed one.
note "window"
fixed_size "$V_MAIN" 312 168 || fail "not fixed at 312 x 168: $(xwininfo -id "$V_MAIN"; xprop -id "$V_MAIN" WM_NORMAL_HINTS)"
no_min_max "$V_MAIN" || fail "minimize or maximize box: $(xprop -id "$V_MAIN" _MOTIF_WM_HINTS)"
window_icon_is "$V_MAIN" "$app/share/icons/hicolor/32x32/apps/io.github.dravik.Vorlek.png" \
    || fail "the window icon is not the installed 32x32 icon"

# Guards a window that does not start with the keyboard in the input box, or an Enter there that
# guesses: typed at once, 5000 and Enter leave the start-up text alone; the click on "ОК" further
# down then guesses 5000.
activate "$V_MAIN"
xdotool type --delay 30 5000
key Return

# Guards a start-up transcript other than the title line, the site line and the line end after it;
# read after the Enter, it also shows that Enter guessed nothing.
vorlek_transcript >"$E2E_TMP/start.txt"
[ "$(sed -n 1p "$E2E_TMP/start.txt")" = 'Игра "Зирмель"Автор - Dravik. Посетите мой ' ] \
    || fail "first line of the start-up text: $(sed -n 1p "$E2E_TMP/start.txt")"
[[ "$(sed -n 2p "$E2E_TMP/start.txt")" == "сайт "?* ]] || fail "second line of the start-up text"
[ "$(wc -l <"$E2E_TMP/start.txt")" -eq 2 ] && [ "$(tail -c 1 "$E2E_TMP/start.txt")" = "" ] \
    || fail "the start-up text does not end with one line end"
counter_at_start=$(area_sum "$V_MAIN" "$V_COUNTER")

# Guards a wrong answer to a guess, a win that is not found, and a transcript that loses or changes a
# line: the whole text read back is the start-up text and one line per guess.
note "halving"
name="Игрок"
vorlek_win "$name" typed
records=$(vorlek_records)
# Guards a records window of another size, resizable, or with a task bar entry.
fixed_size "$records" 154 369 || fail "records window not fixed at 154 x 369: $(xwininfo -id "$records")"
tool_window "$records" && no_min_max "$records" || fail "the records window is no tool window"
{
    cat "$E2E_TMP/start.txt"
    printf '\n%s' "${WIN_LINES[@]}"
} >"$E2E_TMP/expected.txt"
vorlek_transcript >"$E2E_TMP/transcript.txt"
same_bytes "$E2E_TMP/transcript.txt" "$E2E_TMP/expected.txt" "the transcript after the win"

# Guards a record that counts the winning guess, or any other byte of the log.
record=$(record_bytes "$name" $((WIN_GUESSES - 1)) " Число: " "$WIN_NUMBER")
printf '%s\r\n' "$record" >"$E2E_TMP/expected.log"
wait_until "$PATIENCE" cmp -s "$app/rek/rek.log" "$E2E_TMP/expected.log" || true
same_bytes "$app/rek/rek.log" "$E2E_TMP/expected.log" "rek/rek.log after the win"
shown=$(copy_text "$records" "${V_RECORDS_TEXT[@]}")
expected=$(printf '\n Имя: %s Попыток: %s Число: %s' "$name" $((WIN_GUESSES - 1)) "$WIN_NUMBER")
[ "$shown" = "$expected" ] || fail "the records window shows '$shown'"

# Guards an "ОК" that still guesses after the win: the click adds no line, read back after it.
note "after the win"
focus_click "$V_MAIN" $(((120 + 2175 / 2) / 15)) $(((1680 + 375 / 2) / 15))
xdotool type --delay 30 "$WIN_NUMBER"
click_twips "$V_MAIN" "${V_OK[@]}"
vorlek_transcript >"$E2E_TMP/after.txt"
same_bytes "$E2E_TMP/after.txt" "$E2E_TMP/expected.txt" "the transcript after a click on the disabled ОК"

# Guards "Новая игра" that does not write the intro line, reset the counter or give "ОК" back.
click_twips "$V_MAIN" "${V_NEW[@]}"
vorlek_transcript >"$E2E_TMP/new.txt"
[ "$(wc -l <"$E2E_TMP/new.txt")" -eq 0 ] && [[ "$(cat "$E2E_TMP/new.txt")" == "Игра ''Зирмель''Автор - Dravik. Посетите мой сайт "?* ]] \
    || fail "the intro text of a new game: $(cat "$E2E_TMP/new.txt")"
wait_until "$PATIENCE" area_is "$V_MAIN" "$V_COUNTER" "$counter_at_start" || fail "the counter does not show 0 again"
vorlek_guess 0
[ "$GUESS" = larger ] || fail "a guess of 0 after a new game was answered $GUESS"
