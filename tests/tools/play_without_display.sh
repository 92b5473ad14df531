#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
# SPDX-License-Identifier: MIT
# play_without_display.sh SOURCE_DIR: ./play with no screen to show the game in says how to have one
# (the hint with xvfb-run) and stops, before it builds anything, instead of starting a program that
# Qt would abort.
set -euo pipefail
play=$1/play
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT

# Each case: a name, and the environment ./play runs in (nothing else).
cases=(
    "no display at all|"
    "an X display without its local socket|DISPLAY=:64999"
    "a Wayland display without its socket|XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=wayland-64999"
)

status=0
for case in "${cases[@]}"; do
    name=${case%%|*}
    read -r -a environment <<<"${case#*|}"
    code=0
    output=$(env -i PATH=/usr/bin:/bin "${environment[@]}" "$play" vorlek 2>&1) || code=$?
    if [ "$code" -ne 1 ] || [[ "$output" != *"xvfb-run ./play vorlek"* ]] || [[ "$output" == *"Qt"* ]]; then
        echo "FAIL: $name: exit $code, said: $output" >&2
        status=1
    else
        echo "hint given with $name"
    fi
done
exit $status
