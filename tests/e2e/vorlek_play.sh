#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
# SPDX-License-Identifier: MIT
# vorlek_play.sh PREFIX: the installed vorlek played to a win in a real X server by halving the range:
# its window, the transcript read back, the record in rek/rek.log, "ОК" after the win and a new game.
source "$(dirname "$0")/games.sh"

start_x
app=$(install_copy "$1")
main=$(start_game vorlek "$app")

# Guards a resizable or wrongly sized window, minimize and maximize boxes, or a window icon other than
# the installed one.
expect_main_window vorlek "$main" "$app"

# Guards a window that does not start with the keyboard in the input box, or an Enter there that
# guesses: typed at once, 5000 and Enter leave the start-up text alone; the click on "ОК" further
# down then guesses 5000.
activate "$main"
xdotool type --delay 30 5000
key Return

# Guards a start-up transcript other than the title line, the site line and the line end after it;
# read after the Enter, it also shows that Enter guessed nothing.
copy_from "$main" vorlek.transcript >"$E2E_TMP/start.txt"
[ "$(sed -n 1p "$E2E_TMP/start.txt")" = 'Игра "Зирмель"Автор - Dravik. Посетите мой ' ] \
    || fail "first line of the start-up text: $(sed -n 1p "$E2E_TMP/start.txt")"
[[ "$(sed -n 2p "$E2E_TMP/start.txt")" == "сайт "?* ]] || fail "second line of the start-up text"
[ "$(wc -l <"$E2E_TMP/start.txt")" -eq 2 ] && [ "$(tail -c 1 "$E2E_TMP/start.txt")" = "" ] \
    || fail "the start-up text does not end with one line end"
counter_at_start=$(control_sum "$main" vorlek.counter)

# Guards a wrong answer to a guess, a win that is not found, and a transcript that loses or changes a
# line: the whole text read back is the start-up text and one line per guess.
note "halving"
lines=$(vorlek_halve "$main" typed)
answer_prompt vorlek "Игрок"
records=$(records_window vorlek "$main")
expect_records_window vorlek "$records"
{
    cat "$E2E_TMP/start.txt"
    printf '\n%s' "$lines"
} >"$E2E_TMP/expected.txt"
copy_from "$main" vorlek.transcript >"$E2E_TMP/transcript.txt"
same_bytes "$E2E_TMP/transcript.txt" "$E2E_TMP/expected.txt" || fail "the transcript after the win"

# Guards a record that counts the winning guess, or any other byte of the log, and a records window
# that does not show the record.
won=$(vorlek_score "$lines")
record_bytes vorlek "Игрок" $won >"$E2E_TMP/expected.log"
wait_bytes "$app/rek/rek.log" "$E2E_TMP/expected.log" || fail "rek/rek.log after the win"
shows_log "$records" vorlek "$E2E_TMP/expected.log" || fail "the records window after the win"

# Guards an "ОК" that still guesses after the win: the click adds no line, read back after it.
note "after the win"
press_into "$main" vorlek.input
xdotool type --delay 30 "${won#* }"
press "$main" vorlek.ok
copy_from "$main" vorlek.transcript >"$E2E_TMP/after.txt"
same_bytes "$E2E_TMP/after.txt" "$E2E_TMP/expected.txt" || fail "the transcript after a click on the disabled ОК"

# Guards "Новая игра" that does not write the intro line, reset the counter or give "ОК" back.
press "$main" vorlek.new
copy_from "$main" vorlek.transcript >"$E2E_TMP/new.txt"
[ "$(wc -l <"$E2E_TMP/new.txt")" -eq 0 ] && [[ "$(cat "$E2E_TMP/new.txt")" == "Игра ''Зирмель''Автор - Dravik. Посетите мой сайт "?* ]] \
    || fail "the intro text of a new game: $(cat "$E2E_TMP/new.txt")"
wait_until "$PATIENCE" area_is "$main" "$(area vorlek.counter)" "$counter_at_start" || fail "the counter does not show 0 again"
answer=$(vorlek_guess "$main" 0)
[ "$answer" = larger ] || fail "a guess of 0 after a new game was answered $answer"
