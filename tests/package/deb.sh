#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
# SPDX-License-Identifier: MIT
# deb.sh BUILD CPACK SOURCE: the Debian package that "cpack -G DEB" makes from the build. lintian
# finds no error, no warning and no hardening tag in it; it holds exactly the files of its layout, with
# their modes, owners and links; its control data names what the programs need; its binaries are
# hardened and carry no library path; its desktop files, AppStream files and manual pages pass their
# validators.
here=$(dirname "$0")
source "$here/../e2e/xsession.sh"
build=$1 cpack=$2 source=$3

# Made under the narrowest umask, which guards folders that take their mode from it.
(umask 077 && "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$E2E_TMP/out") >"$E2E_TMP/cpack.txt" 2>&1 \
    || fail "cpack: $(cat "$E2E_TMP/cpack.txt")"
version=$(dpkg-parsechangelog -l "$source/packaging/debian/changelog" -S Version)
arch=$(dpkg --print-architecture)
deb="$E2E_TMP/out/tessmir-vorlek_${version}_$arch.deb"
[ -f "$deb" ] || fail "cpack made no $(basename "$deb"): $(ls "$E2E_TMP/out")"

# Guards a package that Debian's own checker would reject or warn about, and programs built without the
# hardening flags (the hardening- tags, some of which are only information); an override is allowed
# only with the comment that says why.
note "lintian"
status=0
# lintian leaves a cache file in its temporary folder: the test's own, removed with it.
TMPDIR="$E2E_TMP" lintian --fail-on error,warning --display-info --pedantic "$deb" >"$E2E_TMP/lintian.txt" 2>&1 || status=$?
cat "$E2E_TMP/lintian.txt"
[ "$status" -eq 0 ] || fail "lintian"
! grep -E '^[EWIPX]: [^ ]+ hardening-' "$E2E_TMP/lintian.txt" >&2 || fail "lintian finds programs that are not hardened"

# Guards control data without the libraries from dpkg-shlibdeps or what Qt loads at run time, in
# another section, or of another version than the changelog's.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tessmir-vorlek ] && [ "$(field Version)" = "$version" ] && [ "$(field Architecture)" = "$arch" ] \
    || fail "package $(field Package) $(field Version) $(field Architecture)"
[ "$(field Section)" = games ] || fail "section $(field Section)"
depends=$(field Depends)
for package in libc6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins qt6-translations-l10n; do
    grep -Eq "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done
[ "$(field Recommends)" = qt6-wayland ] || fail "Recommends: $(field Recommends)"

# Guards a file outside the layout, a missing one, a wrong link, owner or mode (a file writable by
# others, a setuid or setgid program): the whole listing, as dpkg-deb shows it.
note "layout"
dpkg-deb -c "$deb" | awk '{ link = ($7 == "->") ? " -> " $8 : ""; print $1, $2, $6 link }' >"$E2E_TMP/listing"
sort -k3 -o "$E2E_TMP/listing" "$E2E_TMP/listing"
sort -k3 >"$E2E_TMP/expected" <<'LAYOUT'
drwxr-xr-x root/root ./usr/
drwxr-xr-x root/root ./usr/games/
lrwxrwxrwx root/root ./usr/games/tessmir -> ../lib/games/tessmir-vorlek/tessmir
lrwxrwxrwx root/root ./usr/games/vorlek -> ../lib/games/tessmir-vorlek/vorlek
drwxr-xr-x root/root ./usr/lib/
drwxr-xr-x root/root ./usr/lib/games/
drwxr-xr-x root/root ./usr/lib/games/tessmir-vorlek/
lrwxrwxrwx root/root ./usr/lib/games/tessmir-vorlek/rek -> /var/games/tessmir-vorlek
-rwxr-xr-x root/root ./usr/lib/games/tessmir-vorlek/rek-writer
-rwxr-xr-x root/root ./usr/lib/games/tessmir-vorlek/tessmir
-rwxr-xr-x root/root ./usr/lib/games/tessmir-vorlek/vorlek
drwxr-xr-x root/root ./usr/share/
drwxr-xr-x root/root ./usr/share/applications/
-rw-r--r-- root/root ./usr/share/applications/io.github.dravik.Tessmir.desktop
-rw-r--r-- root/root ./usr/share/applications/io.github.dravik.Vorlek.desktop
drwxr-xr-x root/root ./usr/share/doc/
drwxr-xr-x root/root ./usr/share/doc/tessmir-vorlek/
-rw-r--r-- root/root ./usr/share/doc/tessmir-vorlek/changelog.Debian.gz
-rw-r--r-- root/root ./usr/share/doc/tessmir-vorlek/copyright
drwxr-xr-x root/root ./usr/share/icons/
drwxr-xr-x root/root ./usr/share/icons/hicolor/
drwxr-xr-x root/root ./usr/share/icons/hicolor/32x32/
drwxr-xr-x root/root ./usr/share/icons/hicolor/32x32/apps/
-rw-r--r-- root/root ./usr/share/icons/hicolor/32x32/apps/io.github.dravik.Tessmir.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/32x32/apps/io.github.dravik.Vorlek.png
drwxr-xr-x root/root ./usr/share/icons/hicolor/48x48/
drwxr-xr-x root/root ./usr/share/icons/hicolor/48x48/apps/
-rw-r--r-- root/root ./usr/share/icons/hicolor/48x48/apps/io.github.dravik.Tessmir.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/48x48/apps/io.github.dravik.Vorlek.png
drwxr-xr-x root/root ./usr/share/lintian/
drwxr-xr-x root/root ./usr/share/lintian/overrides/
-rw-r--r-- root/root ./usr/share/lintian/overrides/tessmir-vorlek
drwxr-xr-x root/root ./usr/share/man/
drwxr-xr-x root/root ./usr/share/man/man6/
-rw-r--r-- root/root ./usr/share/man/man6/tessmir.6.gz
-rw-r--r-- root/root ./usr/share/man/man6/vorlek.6.gz
drwxr-xr-x root/root ./usr/share/metainfo/
-rw-r--r-- root/root ./usr/share/metainfo/io.github.dravik.Tessmir.metainfo.xml
-rw-r--r-- root/root ./usr/share/metainfo/io.github.dravik.Vorlek.metainfo.xml
LAYOUT
diff "$E2E_TMP/expected" "$E2E_TMP/listing" >&2 || fail "the package's files differ from the layout"

# Guards maintainer scripts that dpkg could not run, or control files writable by more than root.
dpkg-deb --ctrl-tarfile "$deb" | tar -tvf - | awk '{ print $1, $2, $6 }' | sort -k3 >"$E2E_TMP/control"
sort -k3 >"$E2E_TMP/expected-control" <<'CONTROL'
-rw-r--r-- root/root ./control
-rw-r--r-- root/root ./md5sums
-rwxr-xr-x root/root ./postinst
-rwxr-xr-x root/root ./postrm
CONTROL
diff "$E2E_TMP/expected-control" "$E2E_TMP/control" >&2 || fail "the control files differ"

root="$E2E_TMP/root"
dpkg-deb -x "$deb" "$root"

# Guards programs that look for libraries in the build tree, or that were packed with their symbols.
for program in tessmir vorlek rek-writer; do
    binary="$root/usr/lib/games/tessmir-vorlek/$program"
    ! readelf -d "$binary" | grep -E 'RPATH|RUNPATH' || fail "$program carries a library path"
    ! readelf -S "$binary" | grep -q '\.symtab' || fail "$program is not stripped"
    # What lintian does not see: the stack protector.
    symbols=$(readelf --dyn-syms -W "$binary" | awk '$7 == "UND" { sub(/@.*/, "", $8); print $8 }')
    grep -qx '__stack_chk_fail' <<<"$symbols" || fail "$program is built without the stack protector"
    # The fortified functions do not show here: no program makes a call that can be checked (the writer,
    # and the games, which no longer write the log, read only into buffers of a size known at run time),
    # so that _FORTIFY_SOURCE leaves no trace in the symbols; the flags are the build's.
done

# Guards desktop entries that the desktop would refuse or that start nothing on the path, and metadata
# that software centres would refuse.
note "desktop files"
for game in tessmir:Tessmir vorlek:Vorlek; do
    program=${game%:*} id=io.github.dravik.${game#*:}
    desktop="$root/usr/share/applications/$id.desktop"
    desktop-file-validate "$desktop" || fail "desktop-file-validate $id.desktop"
    grep -qx "Exec=$program" "$desktop" && grep -qx "TryExec=$program" "$desktop" \
        || fail "$id.desktop does not start $program from the path: $(grep Exec "$desktop")"
    [ "$(readlink -f "$root/usr/games/$program")" = "$root/usr/lib/games/tessmir-vorlek/$program" ] \
        || fail "/usr/games/$program does not lead to the application folder"
    grep -qx "Icon=$id" "$desktop" || fail "$id.desktop names another icon"
    appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate $id"
done

# Guards manual pages that man renders with warnings, also where the terminal cannot show Cyrillic.
note "manual pages"
for page in tessmir vorlek; do
    for locale in C.UTF-8 C; do
        LC_ALL=$locale MANWIDTH=80 man --warnings -l "$root/usr/share/man/man6/$page.6.gz" >/dev/null 2>"$E2E_TMP/man.txt"
        [ ! -s "$E2E_TMP/man.txt" ] || fail "man -l $page.6.gz in $locale: $(cat "$E2E_TMP/man.txt")"
    done
done
grep -qx 'License: Expat' "$root/usr/share/doc/tessmir-vorlek/copyright" || fail "the copyright file names no Expat licence"
