#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
# SPDX-License-Identifier: MIT
# archive.sh BUILD CPACK: the portable archive that "cpack -G TGZ" makes holds the application folder
# and nothing else, and works unpacked in any folder the player can write: a win there is recorded in
# the unpacked rek/rek.log.
source "$(dirname "$0")/games.sh"
build=$1 cpack=$2

"$cpack" -G TGZ --config "$build/CPackConfig.cmake" -B "$E2E_TMP/package" >"$E2E_TMP/cpack.txt" \
    || fail "cpack: $(cat "$E2E_TMP/cpack.txt")"
archive=$(find "$E2E_TMP/package" -maxdepth 1 -name '*.tar.gz')
[ -n "$archive" ] || fail "cpack made no .tar.gz: $(cat "$E2E_TMP/cpack.txt")"

# Guards an archive without the log, with a log that is not empty, or with the desktop files, whose
# Exec would name the folder the archive was made in.
top=$(basename "$archive" .tar.gz)
tar -tzf "$archive" | sed 's#/$##' | sort >"$E2E_TMP/listing"
printf '%s\n' "$top/rek" "$top/rek/rek.log" "$top/rek-writer" "$top/tessmir" "$top/vorlek" | sort >"$E2E_TMP/expected"
diff "$E2E_TMP/expected" "$E2E_TMP/listing" >&2 || fail "the archive holds other files"

# Guards programs that need the folder they were packed from: unpacked elsewhere, vorlek records a win
# in the unpacked log.
mkdir "$E2E_TMP/elsewhere"
tar -xzf "$archive" -C "$E2E_TMP/elsewhere"
app="$E2E_TMP/elsewhere/$top"
[ -f "$app/rek/rek.log" ] && [ ! -s "$app/rek/rek.log" ] || fail "the unpacked rek/rek.log is not empty"
start_x
main=$(start_game vorlek "$app")
won=$(win vorlek "$main" "Игрок")
record_bytes vorlek "Игрок" $won >"$E2E_TMP/expected.log"
wait_bytes "$app/rek/rek.log" "$E2E_TMP/expected.log" || fail "the unpacked rek/rek.log after a win"
