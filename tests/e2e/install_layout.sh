#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
# SPDX-License-Identifier: MIT
# install_layout.sh PREFIX BUILD: the application folder that "cmake --install" lays out: both programs
# and an empty rek/rek.log side by side and nothing of the Debian package, programs that find Qt with
# no help, and a log that installing again keeps byte for byte.
here=$(dirname "$0")
source "$here/xsession.sh"
prefix=$1 build=$2

# Guards a layout in which the two programs would not share one log, or a log missing at first.
for program in tessmir vorlek; do
    [ -x "$prefix/$program" ] || fail "$program is not installed as $prefix/$program"
done
[ -f "$prefix/rek/rek.log" ] && [ ! -s "$prefix/rek/rek.log" ] || fail "rek/rek.log is not installed empty"

# Guards a plain installation that takes in the Debian package's own files (the links, the manual
# pages, a desktop file that starts the program from the path): nothing but the application folder and
# the desktop integration.
(cd "$prefix" && find . -mindepth 1 ! -type d | sort) >"$E2E_TMP/installed"
sort >"$E2E_TMP/layout" <<'LAYOUT'
./rek-writer
./rek/rek.log
./share/applications/io.github.dravik.Tessmir.desktop
./share/applications/io.github.dravik.Vorlek.desktop
./share/icons/hicolor/32x32/apps/io.github.dravik.Tessmir.png
./share/icons/hicolor/32x32/apps/io.github.dravik.Vorlek.png
./share/icons/hicolor/48x48/apps/io.github.dravik.Tessmir.png
./share/icons/hicolor/48x48/apps/io.github.dravik.Vorlek.png
./share/metainfo/io.github.dravik.Tessmir.metainfo.xml
./share/metainfo/io.github.dravik.Vorlek.metainfo.xml
./tessmir
./vorlek
LAYOUT
diff "$E2E_TMP/layout" "$E2E_TMP/installed" >&2 || fail "the installation holds other files"

# Guards installed programs that look for libraries in the build tree, or cannot load Qt without an
# environment variable.
for program in tessmir vorlek; do
    ! readelf -d "$prefix/$program" | grep -E 'RPATH|RUNPATH' || fail "$program carries a library path"
    libraries=$(env -i PATH=/usr/bin:/bin ldd "$prefix/$program")
    ! grep -q 'not found' <<<"$libraries" || fail "$program misses libraries: $libraries"
    grep -q 'libQt6Widgets' <<<"$libraries" || fail "$program does not load Qt Widgets: $libraries"
done

# Guards an installation that replaces the players' records: a log with records, and one made
# read-only by its owner, come through a second installation unchanged.
again="$E2E_TMP/again"
"${CMAKE:-cmake}" --install "$build" --prefix "$again" >/dev/null
printf '\r\n \xc8\xec\xff: A \xcf\xee\xef\xfb\xf2\xee\xea: 3 \xca\xe2\xe0\xe4\xf0\xe0\xf2: 12\r\nedited\r\n' >"$again/rek/rek.log"
cp -p "$again/rek/rek.log" "$E2E_TMP/records"
"${CMAKE:-cmake}" --install "$build" --prefix "$again" >"$E2E_TMP/second.txt"
cmp -s "$again/rek/rek.log" "$E2E_TMP/records" || fail "installing again changed rek/rek.log"
[ "$(stat -c %Y "$again/rek/rek.log")" = "$(stat -c %Y "$E2E_TMP/records")" ] || fail "installing again touched rek/rek.log"
chmod 444 "$again/rek/rek.log"
"${CMAKE:-cmake}" --install "$build" --prefix "$again" >/dev/null
cmp -s "$again/rek/rek.log" "$E2E_TMP/records" || fail "installing again changed a read-only rek/rek.log"
