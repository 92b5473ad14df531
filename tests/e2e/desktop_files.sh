#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
# SPDX-License-Identifier: MIT
# desktop_files.sh PREFIX BUILD SOURCE: the desktop integration installed under the prefix: valid
# .desktop and AppStream files that name the installed program and icon, and icons that are the
# pictures of the windows' XPM icons.
here=$(dirname "$0")
source "$here/xsession.sh"
prefix=$1 build=$2 source=$3

# Exec holds one quoted argument; undoes the quoting and the escapes of the file's string values.
exec_path() {
    local value
    value=$(sed -n 's/^Exec=//p' "$1")
    value=${value//\\\\/\\}
    value=${value#\"}
    value=${value%\"}
    value=${value//%%/%}
    sed -e 's/\\\(["`$\\]\)/\1/g' <<<"$value"
}

check_game() {
    local program=$1 id=$2 xpm=$3 installed=$4
    local desktop="$installed/share/applications/$id.desktop"
    local metainfo="$installed/share/metainfo/$id.metainfo.xml"

    # Guards a desktop entry that the desktop would refuse, or that starts something else.
    desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
    grep -qx 'Categories=Game;LogicGame;' "$desktop" || fail "$id: categories"
    local key
    for key in Name 'Name\[ru\]' Comment 'Comment\[ru\]'; do
        grep -q "^$key=." "$desktop" || fail "$id: no $key"
    done
    [ "$(exec_path "$desktop")" = "$installed/$program" ] || fail "$id: Exec is $(exec_path "$desktop")"
    grep -qx "Icon=$id" "$desktop" || fail "$id: Icon"

    # Guards metadata that software centres would refuse, or that names another desktop entry.
    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate $metainfo"
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "$id: launchable"

    # Guards installed icons of another picture or size than the window's icon.
    local size
    for size in 32 48; do
        [ "$(identify -format '%wx%h' "$installed/share/icons/hicolor/${size}x$size/apps/$id.png")" = "${size}x$size" ] \
            || fail "$id: the ${size}x$size icon has another size"
    done
    argb "$installed/share/icons/hicolor/32x32/apps/$id.png" >"$E2E_TMP/installed"
    argb "$xpm" >"$E2E_TMP/xpm"
    cmp -s "$E2E_TMP/installed" "$E2E_TMP/xpm" || fail "$id: the installed 32x32 icon is not $xpm"
    convert "$xpm" -sample 48x48 "$E2E_TMP/sampled.png"
    argb "$E2E_TMP/sampled.png" >"$E2E_TMP/xpm48"
    argb "$installed/share/icons/hicolor/48x48/apps/$id.png" >"$E2E_TMP/installed48"
    cmp -s "$E2E_TMP/installed48" "$E2E_TMP/xpm48" || fail "$id: the 48x48 icon is not the picture scaled by whole pixels"
}

check_game tessmir io.github.dravik.Tessmir "$source/grid/tessmir.xpm" "$prefix"
check_game vorlek io.github.dravik.Vorlek "$source/number/vorlek.xpm" "$prefix"

# Guards an Exec line that breaks on a folder name with blanks or the characters Exec must escape.
odd="$E2E_TMP/Игры и \$пробелы \"100%\""
"${CMAKE:-cmake}" --install "$build" --prefix "$odd" --component desktop >/dev/null
check_game tessmir io.github.dravik.Tessmir "$source/grid/tessmir.xpm" "$odd"
