#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
# SPDX-License-Identifier: MIT
# readonly_log.sh PREFIX: a win with a read-only rek/rek.log, played by a player without the right to
# write it: each program says so in a message box of its own title, the log keeps every byte, and the
# game goes on.
source "$(dirname "$0")/games.sh"

# root may write any file; the programs then run as a system user of their own, which the fixture
# test_accounts removes at the end of the tests.
player=""
if [ "$(id -u)" -eq 0 ]; then
    player=tessmir-e2e
    bash "$(dirname "$0")/../support/accounts.sh" make "$player"
fi

start_x
app=$(install_copy "$1")
record_bytes tessmir "Старый" 5 7 >"$app/rek/rek.log"
[ -z "$player" ] || chown -R "$player" "$app"
chmod 444 "$app/rek/rek.log"
cp "$app/rek/rek.log" "$E2E_TMP/expected.log"

# Guards a failed save that goes unreported, reaches the log, or stops the program: the message box
# comes after the name, the record stays in the shown window only, and a new game is played.
note "vorlek"
main=$(start_game vorlek "$app" "$player")
won=$(win vorlek "$main" "Игрок")
box=$(wait_dialog vorlek)
records=$(records_window vorlek "$main")
accept "$box"
same_bytes "$app/rek/rek.log" "$E2E_TMP/expected.log" || fail "the read-only log after vorlek's win"
{
    cat "$E2E_TMP/expected.log"
    record_bytes vorlek "Игрок" $won
} >"$E2E_TMP/shown.log"
shows_log "$records" vorlek "$E2E_TMP/shown.log" || fail "vorlek's records window does not hold the record that could not be saved"
press "$main" vorlek.new
answer=$(vorlek_guess "$main" 10001)
[ "$answer" = smaller ] || fail "vorlek's new game answered 10001 with $answer"

note "tessmir"
main=$(start_game tessmir "$app" "$player")
won=$(win tessmir "$main" "Игрок")
box=$(wait_dialog tessmir)
accept "$box"
same_bytes "$app/rek/rek.log" "$E2E_TMP/expected.log" || fail "the read-only log after tessmir's win"
press "$main" tessmir.new
tessmir_move "$main" $(neighbour "${won#* }" row)

# Guards a save that leaves a half-written file of its own beside the log: only the writer's lock may
# stand beside it.
[ "$(ls -A "$app/rek" | grep -vx rek.lock)" = rek.log ] || fail "rek/ holds more than the log: $(ls -A "$app/rek")"
