#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
# SPDX-License-Identifier: MIT
# shared_log.sh PREFIX: the two installed programs share one rek/rek.log: a record made by one shows in
# the other's records window when that window is next created, and the log grows as both save.
source "$(dirname "$0")/games.sh"

start_x
app=$(install_copy "$1")

# tessmir's records window, made and closed before any record, is made anew from the log below.
t_main=$(start_game tessmir "$app")
press "$t_main" tessmir.records
records=$(records_window tessmir "$t_main")
close_window "$records"

# Guards a program that writes its log elsewhere than beside itself in rek/rek.log, or reads it so.
note "vorlek wins"
v_main=$(start_game vorlek "$app")
v_won=$(win vorlek "$v_main" "Вера")
v_records=$(records_window vorlek "$v_main")
record_bytes vorlek "Вера" $v_won >"$E2E_TMP/vorlek.log"
press "$t_main" tessmir.records
records=$(records_window tessmir "$t_main")
shows_log "$records" tessmir "$E2E_TMP/vorlek.log" || fail "tessmir does not show vorlek's record"

# Guards a save that does not write the saving window's whole text: tessmir's window, made from the
# log, holds vorlek's record and its line end, and its own record follows after an empty line.
note "tessmir wins"
t_won=$(win tessmir "$t_main" "Тимур")
{
    cat "$E2E_TMP/vorlek.log"
    record_bytes tessmir "Тимур" $t_won
} >"$E2E_TMP/expected.log"
wait_bytes "$app/rek/rek.log" "$E2E_TMP/expected.log" || fail "rek/rek.log after both wins"

# Guards a records window that reads the log again while it stays open, or not when it is made anew.
shows_log "$v_records" vorlek "$E2E_TMP/vorlek.log" || fail "vorlek's open records window changed"
close_window "$v_records"
press "$v_main" vorlek.records
v_records=$(records_window vorlek "$v_main")
shows_log "$v_records" vorlek "$E2E_TMP/expected.log" || fail "vorlek's records window, opened again, does not show tessmir's record"
