#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
# SPDX-License-Identifier: MIT
# file_size_limit.sh PREFIX: a win under a file-size limit (ulimit -f) that the log has reached: each
# installed program reports the failed save in a message box, keeps every byte of the log, and goes on;
# the write beyond the limit never ends it. (The box's text is not read here: Qt's message box gives it
# to no clipboard under X11; that the reason is the file's size shows in a win under a higher limit,
# which the same log takes.)
source "$(dirname "$0")/games.sh"

start_x
app=$(install_copy "$1")
for i in $(seq 40); do
    record_bytes tessmir "Старый" "$i" 7
done >"$app/rek/rek.log"
cp "$app/rek/rek.log" "$E2E_TMP/expected.log"
# The log fills the limit: any record written at its end goes beyond it.
limit=$(stat -c %s "$app/rek/rek.log")

for game in vorlek tessmir; do
    # Guards a program that SIGXFSZ ends at the save (status 153) or while it writes the append
    # note, so that the record is lost, or a failure that goes unreported or reaches the log.
    note "$game under a limit of $limit bytes"
    start_program prlimit --fsize="$limit" -- "$app/$game"
    pid=$!
    main=$(main_window "$game" "$pid")
    won=$(win "$game" "$main" "Игрок")
    box=$(wait_dialog "$game")
    records=$(records_window "$game" "$main")
    accept "$box"
    ! is_dead "$pid" || fail "$game ended after the save beyond the limit: $(cat "$E2E_TMP/$game.log")"
    same_bytes "$app/rek/rek.log" "$E2E_TMP/expected.log" || fail "the log after $game's win under the limit"
    # The program still answers: its records window shows the record that the log could not take.
    shown=$(copy_from "$records" "$game.records_text")
    [ "$(tail -n 1 <<<"$shown")" = " Имя: Игрок Попыток: ${won% *}${DETAIL[$game]}${won#* }" ] \
        || fail "$game's records window does not end with the record: $(tail -n 1 <<<"$shown")"
    kill "$pid"
    wait_until "$PATIENCE" is_dead "$pid" || fail "$game did not end"
    wait "$pid" || true
done

# Guards a refused record that is dropped: both games kept their records in the player's data folder
# for the next save. They go out of the way, so that the win below shows the limit alone.
kept="$E2E_TMP/home-self/.local/share/tessmir-vorlek/unsaved.log"
[ "$(grep -c "$(printf '\r')" "$kept")" -eq 2 ] || fail "the refused records are not kept in $kept"
rm "$kept"

# Guards a refusal above for another reason than the limit: with room for the record, the save goes in.
note "vorlek under a limit that leaves room for the record"
start_program prlimit --fsize=$((limit + 4096)) -- "$app/vorlek"
pid=$!
main=$(main_window vorlek "$pid")
won=$(win vorlek "$main" "Игрок")
{
    cat "$E2E_TMP/expected.log"
    record_bytes vorlek "Игрок" $won
} >"$E2E_TMP/saved.log"
wait_bytes "$app/rek/rek.log" "$E2E_TMP/saved.log" || fail "the log after a win within the limit"
[ -z "$(find_window vorlek)" ] || fail "vorlek showed a box after a win within the limit"
