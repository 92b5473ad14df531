#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
# SPDX-License-Identifier: MIT
# The unprivileged accounts that tests run the programs as, when they run as root.
#   accounts.sh make NAME...     makes each account that is missing: a system account without a home
#                                or a login shell, with its own group, marked as the tests' by its
#                                comment field. An account that is there already is used as it is.
#   accounts.sh remove [NAME...] removes the accounts marked as the tests', all of them or those named,
#                                and the group of each that bears its name; never an account the tests
#                                did not make. Run at the end of the tests (the fixture test_accounts).
# tst_sharedplayers makes its accounts with the same mark.
set -euo pipefail
MARK="tessmir-vorlek tests"

marked() {
    getent passwd | awk -F: -v mark="$MARK" '$5 == mark { print $1 }'
}

# processes_of UID: the processes that run as UID, zombies included, read from /proc (a minimal
# system has no pgrep).
processes_of() {
    grep -ls "^Uid:[[:space:]]*$1[[:space:]]" /proc/[0-9]*/status | cut -d/ -f3 || true
}

# gone UID: waits until no process runs as UID, for 60 s at the most. A test's program may outlive the
# test for a moment: runuser, killed, kills its child but exits without waiting for it.
gone() {
    local deadline=$((SECONDS + 60))
    while [ -n "$(processes_of "$1")" ]; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

case "${1:-}" in
make)
    shift
    for name in "$@"; do
        id -u "$name" >/dev/null 2>&1 \
            || useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin \
                --comment "$MARK" "$name"
    done
    ;;
remove)
    shift
    accounts=$(marked)
    if [ $# -gt 0 ]; then
        accounts=$(grep -Fx -f <(printf '%s\n' "$@") <<<"$accounts" || true)
    fi
    [ -n "$accounts" ] || exit 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "SKIPPED: only root can remove the tests' accounts:" $accounts
        exit 0
    fi
    status=0
    for name in $accounts; do
        group=$(id -gn "$name")
        if ! gone "$(id -u "$name")"; then
            echo "the account $name still runs processes $(processes_of "$(id -u "$name")" | paste -sd ' '):" \
                "kept" >&2
            status=1
            continue
        fi
        if ! userdel "$name"; then
            status=1
            continue
        fi
        # useradd made the group of the account's name with it; userdel leaves it when another
        # account has joined it.
        if [ "$group" = "$name" ] && getent group "$group" >/dev/null; then
            groupdel "$group" || status=1
        fi
        echo "removed the account $name and its group"
    done
    exit $status
    ;;
*)
    echo "usage: accounts.sh make NAME... | remove [NAME...]" >&2
    exit 2
    ;;
esac
