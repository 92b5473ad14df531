#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
# SPDX-License-Identifier: MIT
# PACKAGE_INSTALL_TEST=1 dpkg_install.sh BUILD: the Debian package made from the build, installed for
# real with dpkg -i and played by several accounts of the machine. Run it as root on a machine that
# may be changed at will: it installs, upgrades, removes and purges tessmir-vorlek and adds the users
# pkgtest-1, pkgtest-2 and pkgtest-3 (it deletes them and purges the package at the end, unless
# E2E_KEEP is set and a check failed).
#
# Two players who are not in the group games win once each, one in tessmir and one in vorlek; then the
# administrator keeps the log to the group as tessmir(6) tells (chmod 664, adduser NAME games), a third
# player, in the group, wins, and the first one, outside it now, can no longer save. The log holds
# every record that was saved and keeps its owner, group, mode and inode through all of it, through a
# reinstall, an upgrade, a removal and an install after it; a purge deletes it.
#
# The games are started as their players start them, as /usr/games/tessmir and /usr/games/vorlek, in a
# private Xvfb with openbox, and driven by real clicks and keys.
if [ "${PACKAGE_INSTALL_TEST:-}" != 1 ]; then
    echo "dpkg_install.sh installs and purges tessmir-vorlek and adds users: run it with PACKAGE_INSTALL_TEST=1," >&2
    echo "as root, on a machine that may be changed at will" >&2
    exit 2
fi
[ "$(id -u)" -eq 0 ] || { echo "dpkg_install.sh: run it as root" >&2; exit 2; }

here=$(dirname "$0")
"$here/../../tools/packages" test package
source "$here/../e2e/games.sh"
build=$1

DIR=/var/games/tessmir-vorlek
LOG=$DIR/rek.log
APP=/usr/lib/games/tessmir-vorlek
# The players' accounts, made where they are missing and removed at the end (only those made here).
PLAYERS=(pkgtest-1 pkgtest-2 pkgtest-3)
ACCOUNTS=$(cd "$here/../support" && pwd)/accounts.sh

# Checks of the log are collected rather than ending the test, so that one run shows what each step
# of the package's life did to it.
PROBLEMS=()
problem() {
    echo "FAIL: $*" >&2
    PROBLEMS+=("$*")
}

installed_by_us=""
package_cleanup() {
    local status=$?
    [ "${#PROBLEMS[@]}" -eq 0 ] || status=1
    if [ "$status" -eq 0 ] || [ -z "${E2E_KEEP:-}" ]; then
        [ -z "$installed_by_us" ] || dpkg -P tessmir-vorlek >/dev/null 2>&1 || true
        bash "$ACCOUNTS" remove "${PLAYERS[@]}" || true
    else
        echo "kept: the users ${PLAYERS[*]}${installed_by_us:+, the package tessmir-vorlek and $DIR}" >&2
    fi
    e2e_cleanup "$status"
}
trap package_cleanup EXIT

# dpkg ARGS...: dpkg, waiting while another dpkg or apt holds its lock.
run_dpkg() {
    local deadline=$((SECONDS + 600))
    until dpkg "$@" >"$E2E_TMP/dpkg.txt" 2>&1; do
        if ! grep -q 'lock' "$E2E_TMP/dpkg.txt" || [ "$SECONDS" -ge "$deadline" ]; then
            cat "$E2E_TMP/dpkg.txt" >&2
            fail "dpkg $*"
        fi
        sleep 1
    done
    sed 's/^/   dpkg: /' "$E2E_TMP/dpkg.txt"
}

# log_state: what must never change once the log exists: its owner, group, mode and inode, and the
# folder's owner, group and mode.
log_state() {
    stat -c '%U:%G %a %i' "$LOG"
    stat -c '%U:%G %a' "$DIR"
}

# expect_log WHAT: the log holds the bytes of $E2E_TMP/expected.log and is in the state $STATE.
expect_log() {
    same_bytes "$LOG" "$E2E_TMP/expected.log" || problem "$1: the log does not hold the records saved"
    [ "$(log_state)" = "$STATE" ] || problem "$1: the log or its folder is now $(log_state), not $STATE"
}

saved_or_refused() { cmp -s "$LOG" "$E2E_TMP/next.log" || [ -n "$(find_window "$1")" ]; }

# play GAME PLAYER NAME saved|refused: PLAYER starts /usr/games/GAME, wins with NAME and ends the game
# with "Выход". With "saved" the record must reach the log; with "refused" the game must say that it
# could not save, and the log keep its bytes. $E2E_TMP/expected.log follows what the log should hold.
play() {
    local game=$1 player=$2 name=$3 outcome=$4 pid main won box
    start_program -u "$player" "/usr/games/$game"
    pid=$!
    main=$(main_window "$game" "$pid")
    won=$(win "$game" "$main" "$name")
    {
        cat "$E2E_TMP/expected.log"
        record_bytes "$game" "$name" $won
    } >"$E2E_TMP/next.log"

    wait_until "$PATIENCE" saved_or_refused "$game" || problem "$player's win in $game: neither saved nor refused"
    box=$(find_window "$game")
    if [ -n "$box" ]; then
        # Qt's message box on X11 gives no copy of its text: the picture of it is kept instead.
        activate "$box"
        import -window "$box" "$E2E_TMP/$player-$game-box.png"
        note "$game showed a message box: its picture is $E2E_TMP/$player-$game-box.png (kept with E2E_KEEP=1)"
        accept "$box"
        [ "$outcome" = refused ] || problem "$player's win in $game was not saved"
    elif cmp -s "$LOG" "$E2E_TMP/next.log"; then
        cp "$E2E_TMP/next.log" "$E2E_TMP/expected.log"
        [ "$outcome" = saved ] || problem "$player's win in $game was saved"
    fi

    press "$main" "$game.exit"
    wait_exit "$pid" "$game of $player at Выход" || problem "$game of $player ended with status $?"
}

note "the packages"
(cd "$build" && cpack -G DEB --config CPackConfig.cmake -B "$E2E_TMP/first") >"$E2E_TMP/cpack.txt" 2>&1 \
    || fail "cpack: $(cat "$E2E_TMP/cpack.txt")"
first=$(find "$E2E_TMP/first" -maxdepth 1 -name '*.deb')
release=$(dpkg-deb -f "$first" Version)
release=${release##*-}
(cd "$build" && cpack -G DEB --config CPackConfig.cmake -B "$E2E_TMP/second" -D CPACK_DEBIAN_PACKAGE_RELEASE=$((release + 1))) \
    >"$E2E_TMP/cpack.txt" 2>&1 || fail "cpack of the upgrade: $(cat "$E2E_TMP/cpack.txt")"
second=$(find "$E2E_TMP/second" -maxdepth 1 -name '*.deb')
dpkg --compare-versions "$(dpkg-deb -f "$second" Version)" gt "$(dpkg-deb -f "$first" Version)" \
    || fail "the upgrade $(dpkg-deb -f "$second" Version) is not above $(dpkg-deb -f "$first" Version)"

status=$(dpkg-query -W -f='${db:Status-Status}' tessmir-vorlek 2>/dev/null || true)
[ "${status:-not-installed}" = not-installed ] && [ ! -e "$DIR" ] \
    || fail "tessmir-vorlek or $DIR is already there: purge it first (dpkg -P tessmir-vorlek)"
bash "$ACCOUNTS" make "${PLAYERS[@]}"
for player in "${PLAYERS[@]}"; do
    ! id -nG "$player" | grep -qw games || fail "$player is in the group games already"
done

# Guards an installation that starts nothing on the path, lays out no log, or makes one that not every
# account may write, or whose folder players could add files or links to.
note "install $(basename "$first")"
installed_by_us=1
run_dpkg -i "$first"
[ "$(env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/games sh -c 'command -v tessmir')" = /usr/games/tessmir ] \
    || fail "tessmir is not on the path"
[ "$(readlink -f /usr/games/vorlek)" = "$APP/vorlek" ] || fail "/usr/games/vorlek leads to $(readlink -f /usr/games/vorlek)"
[ "$(readlink "$APP/rek")" = "$DIR" ] || fail "$APP/rek links to $(readlink "$APP/rek")"
[ -f "$LOG" ] && [ ! -L "$LOG" ] && [ ! -s "$LOG" ] || fail "$LOG is not an empty file"
[ "$(stat -c '%U:%G %a' "$LOG")" = "root:games 666" ] || fail "$LOG is $(stat -c '%U:%G %a' "$LOG")"
[ "$(stat -c '%U:%G %a' "$DIR")" = "root:root 755" ] || fail "$DIR is $(stat -c '%U:%G %a' "$DIR")"
inode=$(stat -c %i "$LOG")
STATE=$(log_state)
: >"$E2E_TMP/expected.log"

# Guards installed desktop files or metadata that the desktop would refuse, and manual pages that man
# does not find or renders with warnings.
desktop-file-validate /usr/share/applications/io.github.dravik.{Tessmir,Vorlek}.desktop || fail "desktop-file-validate"
appstreamcli validate --no-net /usr/share/metainfo/io.github.dravik.{Tessmir,Vorlek}.metainfo.xml \
    || fail "appstreamcli validate"
for page in tessmir vorlek; do
    [ "$(man -w 6 "$page")" = "/usr/share/man/man6/$page.6.gz" ] || fail "man finds no $page(6)"
    man --warnings 6 "$page" 2>&1 >/dev/null | { ! grep .; } || fail "man $page renders with warnings"
done

start_x

# Guards a log that a player outside the group games cannot save to, or a game that looks for it
# beside the link in /usr/games instead of in the application folder.
note "pkgtest-1, not in the group games, plays tessmir"
play tessmir pkgtest-1 "Первый" saved
expect_log "after pkgtest-1's win in tessmir"
note "pkgtest-2, not in the group games, plays vorlek"
play vorlek pkgtest-2 "Второй" saved
expect_log "after pkgtest-2's win in vorlek"

# Guards advice in the manual pages that does not keep the log to the group.
note "the administrator keeps the log to the group games"
chmod 664 "$LOG"
adduser --quiet pkgtest-3 games
STATE=$(log_state)
[ "$STATE" = "root:games 664 $inode"$'\n'"root:root 755" ] || fail "after chmod 664 the log is $STATE"
note "pkgtest-3, in the group games, plays tessmir"
play tessmir pkgtest-3 "Третий" saved
expect_log "after pkgtest-3's win in tessmir"
note "pkgtest-1, outside the group, plays vorlek"
play vorlek pkgtest-1 "Снова первый" refused
expect_log "after pkgtest-1's refused win in vorlek"

# Guards maintainer scripts that make the log anew, or set its owner, group or mode back, whatever
# the step of the package's life.
note "reinstall"
run_dpkg -i "$first"
expect_log "after the reinstall"
note "upgrade to $(basename "$second")"
run_dpkg -i "$second"
[ "$(dpkg-query -W -f='${Version}' tessmir-vorlek)" = "$(dpkg-deb -f "$second" Version)" ] || fail "the upgrade is not installed"
expect_log "after the upgrade"
note "remove"
run_dpkg -r tessmir-vorlek
[ ! -e /usr/games/tessmir ] && [ ! -e "$APP" ] || fail "the removal left the programs"
expect_log "after the removal"
note "install again after the removal"
run_dpkg -i "$second"
expect_log "after installing again"

note "purge"
run_dpkg -P tessmir-vorlek
installed_by_us=""
[ ! -e "$DIR" ] && [ ! -L "$DIR" ] || problem "the purge left $DIR: $(ls -la "$DIR")"
[ ! -e "$APP" ] || problem "the purge left $APP"

[ "${#PROBLEMS[@]}" -eq 0 ] || fail "${#PROBLEMS[@]} checks failed: $(printf '\n  %s' "${PROBLEMS[@]}")"
note "all checks passed"
