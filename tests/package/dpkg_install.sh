#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
# SPDX-License-Identifier: MIT
# PACKAGE_INSTALL_TEST=1 dpkg_install.sh BUILD: the Debian package made from the build, installed for
# real with dpkg -i and played by two accounts of the machine. Run it as root on a machine that may be
# changed at will: it installs, upgrades, removes and purges tessmir-vorlek and adds the users
# pkgtest-1 and pkgtest-2 (it deletes them and purges the package at the end, unless E2E_KEEP is set
# and a check failed).
#
# The package is installed over an earlier version's layout (a root:root 755 folder with a log that
# every account could write), which it moves to its own: the score folder root:games 775, its files
# root's, the writer set-group-id games. Two players who are not in the group games save through the
# writer, each into the one log, and through the games where these save through it; neither can
# truncate, grow or write the log, hold the lock or make a file in the folder by hand; the copy of a
# replaced log is readable by both. The log keeps its records, owner, group, mode and inode through a
# reinstall, an upgrade, a removal and an install after it; an override of the writer's mode with
# dpkg-statoverride is kept; a purge deletes the folder, and /var/games when it made it.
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
WRITER=$APP/rek-writer
# The players' accounts, made where they are missing and removed at the end (only those made here).
PLAYERS=(pkgtest-1 pkgtest-2)
ACCOUNTS=$(cd "$here/../support" && pwd)/accounts.sh

# Checks of the log are collected rather than ending the test, so that one run shows what each step
# of the package's life did to it.
PROBLEMS=()
problem() {
    echo "FAIL: $*" >&2
    PROBLEMS+=("$*")
}

installed_by_us=""
had_var_games=""
[ ! -d /var/games ] || had_var_games=1
package_cleanup() {
    local status=$?
    [ "${#PROBLEMS[@]}" -eq 0 ] || status=1
    if [ "$status" -eq 0 ] || [ -z "${E2E_KEEP:-}" ]; then
        [ -z "$installed_by_us" ] || dpkg -P tessmir-vorlek >/dev/null 2>&1 || true
        [ -z "$installed_by_us" ] || rm -rf "$DIR"
        [ -n "$had_var_games" ] || rmdir /var/games 2>/dev/null || true
        ! dpkg-statoverride --list "$WRITER" >/dev/null || dpkg-statoverride --remove "$WRITER" || true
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
[ "${status:-not-installed}" = not-installed ] && [ ! -e "$DIR" ] && ! dpkg-statoverride --list "$WRITER" >/dev/null \
    || fail "tessmir-vorlek, $DIR or an override of $WRITER is already there: purge it first (dpkg -P tessmir-vorlek)"
bash "$ACCOUNTS" make "${PLAYERS[@]}"
for player in "${PLAYERS[@]}"; do
    ! id -nG "$player" | grep -qw games || fail "$player is in the group games already"
done

# writer_ask PLAYER ID KNOWN OPERATION FILE: the first line of the writer's answer to PLAYER's request
# to append FILE (OPERATION append) or to make it the whole log (whole), for a game that knows the log
# as KNOWN ("none", or device, inode, size and digest as the writer's answers give them).
writer_ask() {
    local player=$1 id=$2 known=$3 operation=$4 file=$5
    {
        printf 'rek-writer 1\nid %s\nknown %s\n%s %s\n' "$id" "$known" "$operation" "$(stat -c %s "$file")"
        cat "$file"
    } >"$E2E_TMP/request"
    runuser -u "$player" -- "$WRITER" <"$E2E_TMP/request" >"$E2E_TMP/answer" || echo "status $?"
    head -n 1 "$E2E_TMP/answer"
}

# writer_save PLAYER OPERATION FILE: as a game saves: the request with the log as the game knew it
# last ($KNOWN), and again with the log as the writer says it is when that changed. $KNOWN then holds
# the log as the writer left it; $E2E_TMP/expected.log follows what the log should hold.
KNOWN=none
writer_save() {
    local player=$1 operation=$2 file=$3 id answer
    id=$(od -An -N8 -tx1 /dev/urandom | tr -d ' \n')
    answer=$(writer_ask "$player" "$id" "$KNOWN" "$operation" "$file")
    if [ "${answer%% *}" = changed ]; then
        KNOWN=${answer#changed }
        answer=$(writer_ask "$player" "$id" "$KNOWN" "$operation" "$file")
    fi
    if [ "${answer%% *}" != written ]; then
        problem "$player's $operation through the writer: $answer"
        return
    fi
    KNOWN=${answer#written }
    if [ "$operation" = append ]; then
        cat "$file" >>"$E2E_TMP/expected.log"
    else
        cp "$file" "$E2E_TMP/expected.log"
    fi
}

# record NAME: a record line as the games write it, in Windows-1251.
record() { printf ' Имя: %s Попыток: 3 Квадрат: 7\r\n' "$1" | iconv -f UTF-8 -t CP1251; }

# Guards an installation over an earlier version's layout that keeps a log every account may write, or
# that loses the records it held.
note "an earlier version's layout"
installed_by_us=1
mkdir -p -m 755 /var/games
mkdir -m 755 "$DIR"
record "Прежний" >"$LOG"
chown root:games "$LOG"
chmod 666 "$LOG"
cp "$LOG" "$E2E_TMP/expected.log"
inode=$(stat -c %i "$LOG")

# Guards an installation that starts nothing on the path, lays out no score folder, or one that a
# player could write by hand or hold the lock of, or a writer that is not set-group-id games.
note "install $(basename "$first")"
run_dpkg -i "$first"
[ "$(env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/games sh -c 'command -v tessmir')" = /usr/games/tessmir ] \
    || fail "tessmir is not on the path"
[ "$(readlink -f /usr/games/vorlek)" = "$APP/vorlek" ] || fail "/usr/games/vorlek leads to $(readlink -f /usr/games/vorlek)"
[ "$(readlink "$APP/rek")" = "$DIR" ] || fail "$APP/rek links to $(readlink "$APP/rek")"
[ "$(stat -c '%U:%G %a' "$DIR")" = "root:games 775" ] || fail "$DIR is $(stat -c '%U:%G %a' "$DIR")"
[ "$(stat -c '%U:%G %a %i' "$LOG")" = "root:games 664 $inode" ] || fail "$LOG is $(stat -c '%U:%G %a %i' "$LOG")"
[ "$(stat -c '%U:%G %a' "$DIR/rek.lock")" = "root:games 660" ] || fail "rek.lock is $(stat -c '%U:%G %a' "$DIR/rek.lock")"
[ "$(stat -c '%U:%G %a' "$DIR/rek.next")" = "root:games 664" ] || fail "rek.next is $(stat -c '%U:%G %a' "$DIR/rek.next")"
[ "$(stat -c '%U:%G %a' "$WRITER")" = "root:games 2755" ] || fail "the writer is $(stat -c '%U:%G %a' "$WRITER")"
STATE=$(log_state)
expect_log "after the install over the earlier layout"

# Guards installed desktop files or metadata that the desktop would refuse, and manual pages that man
# does not find or renders with warnings.
desktop-file-validate /usr/share/applications/io.github.dravik.{Tessmir,Vorlek}.desktop || fail "desktop-file-validate"
appstreamcli validate --no-net /usr/share/metainfo/io.github.dravik.{Tessmir,Vorlek}.metainfo.xml \
    || fail "appstreamcli validate"
for page in tessmir vorlek; do
    [ "$(man -w 6 "$page")" = "/usr/share/man/man6/$page.6.gz" ] || fail "man finds no $page(6)"
    man --warnings 6 "$page" 2>&1 >/dev/null | { ! grep .; } || fail "man $page renders with warnings"
done

# Guards a writer that a player outside the group cannot save through, or whose saves of two players
# do not both reach the one log.
note "pkgtest-1 and pkgtest-2, not in the group games, save through the writer"
record "Первый" >"$E2E_TMP/first.rec"
record "Второй" >"$E2E_TMP/second.rec"
writer_save pkgtest-1 append "$E2E_TMP/first.rec"
writer_save pkgtest-2 append "$E2E_TMP/second.rec"
expect_log "after the appends of pkgtest-1 and pkgtest-2"

# Guards a layout in which a player can change the log by hand, hold the lock and stall everybody's
# saves, or plant a file or a link beside the log.
note "neither player can write the score folder by hand"
for player in "${PLAYERS[@]}"; do
    for command in ": >> $LOG" ": > $LOG" "truncate -s 0 $LOG" "truncate -s +1 $LOG" "cat $DIR/rek.lock" \
        ": >> $DIR/rek.lock" ": >> $DIR/rek.next" ": > $DIR/planted" "ln -s $LOG $DIR/planted" \
        "mv $DIR/rek.next $LOG" "rm $LOG"; do
        ! runuser -u "$player" -- sh -c "$command" 2>/dev/null || problem "$player could: $command"
    done
done
expect_log "after the players' tries by hand"

# Guards a whole write that keeps no copy of the log it replaced, or one that another player cannot read.
note "pkgtest-1 rewrites the log; pkgtest-2 reads the copy"
{ record "Первый"; record "Второй"; } >"$E2E_TMP/edited.rec"
cp "$E2E_TMP/expected.log" "$E2E_TMP/replaced.log"
writer_save pkgtest-1 whole "$E2E_TMP/edited.rec"
copy=$(sed -n 's/^copy replaced //p' "$E2E_TMP/answer")
[ -n "$copy" ] || problem "the whole write named no copy: $(cat "$E2E_TMP/answer")"
[ -z "$copy" ] || runuser -u pkgtest-2 -- cat "$DIR/$copy" | cmp -s - "$E2E_TMP/replaced.log" \
    || problem "pkgtest-2 cannot read the copy $copy of the replaced log"
STATE=$(log_state)
expect_log "after pkgtest-1's whole write"

# Guards games whose saves do not reach the log through the writer in the package's layout.
start_x
note "pkgtest-1 plays tessmir, pkgtest-2 plays vorlek"
play tessmir pkgtest-1 "Третий" saved
expect_log "after pkgtest-1's win in tessmir"
play vorlek pkgtest-2 "Четвёртый" saved
expect_log "after pkgtest-2's win in vorlek"

# Guards maintainer scripts that make the score folder anew, or set its owner, group or mode back, or
# the writer's against the administrator's override, whatever the step of the package's life.
note "reinstall"
run_dpkg -i "$first"
expect_log "after the reinstall"
note "the administrator takes the set-group-id bit from the writer; upgrade to $(basename "$second")"
dpkg-statoverride --add root games 0755 "$WRITER"
run_dpkg -i "$second"
[ "$(dpkg-query -W -f='${Version}' tessmir-vorlek)" = "$(dpkg-deb -f "$second" Version)" ] || fail "the upgrade is not installed"
[ "$(stat -c '%U:%G %a' "$WRITER")" = "root:games 755" ] || problem "the upgrade set the writer to $(stat -c '%U:%G %a' "$WRITER")"
expect_log "after the upgrade"
dpkg-statoverride --remove "$WRITER"
note "remove"
run_dpkg -r tessmir-vorlek
[ ! -e /usr/games/tessmir ] && [ ! -e "$APP" ] || fail "the removal left the programs"
expect_log "after the removal"
note "install again after the removal"
run_dpkg -i "$second"
[ "$(stat -c '%U:%G %a' "$WRITER")" = "root:games 2755" ] || problem "the writer is $(stat -c '%U:%G %a' "$WRITER")"
expect_log "after installing again"
writer_save pkgtest-2 append "$E2E_TMP/second.rec"
expect_log "after pkgtest-2's append once installed again"

note "purge"
run_dpkg -P tessmir-vorlek
installed_by_us=""
[ ! -e "$DIR" ] && [ ! -L "$DIR" ] || problem "the purge left $DIR: $(ls -la "$DIR")"
[ ! -e "$APP" ] || problem "the purge left $APP"
[ -n "$had_var_games" ] || [ ! -e /var/games ] || problem "the purge left /var/games, which the test made"

[ "${#PROBLEMS[@]}" -eq 0 ] || fail "${#PROBLEMS[@]} checks failed: $(printf '\n  %s' "${PROBLEMS[@]}")"
note "all checks passed"
