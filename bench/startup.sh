#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
# SPDX-License-Identifier: MIT
# bench/startup.sh FIRSTPAINT BAREWINDOW TESSMIR VORLEK [RUNS]: the start-up of the two games against the bare
# window, from exec to the first paint of the program's window, under Xvfb with openbox as a real desktop
# would place and map it. The three programs take turns, in an order that rotates every round, so that a
# slow spell of a shared machine falls on all of them; three rounds warm the caches first. Prints the rows
# of the goal table (tab-separated: goal, what, ours, floor, ratio, limit, verdict).
set -euo pipefail

if [ $# -lt 4 ]; then
    echo "usage: bench/startup.sh FIRSTPAINT BAREWINDOW TESSMIR VORLEK [RUNS]" >&2
    exit 2
fi
firstpaint=$1
programs=("$2" "$3" "$4")
names=(bare tessmir vorlek)
runs=${5:-30}
warmups=3

work=$(mktemp -d)
xvfb=""
wm=""
cleanup() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# The server names its display once it listens.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
[ -s "$work/display" ] || { echo "startup.sh: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"

openbox >"$work/openbox.log" 2>&1 &
wm=$!
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' \
    || { echo "startup.sh: openbox did not start" >&2; exit 1; }

export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# One line "map expose paint" per run and program, in milliseconds.
for round in $(seq $((warmups + runs))); do
    for turn in 0 1 2; do
        i=$(((round + turn) % 3))
        times=$("$firstpaint" "${programs[$i]}" 2>>"$work/firstpaint.log") \
            || { echo "startup.sh: ${names[$i]}: no first paint" >&2; cat "$work/firstpaint.log" >&2; exit 1; }
        [ "$round" -gt "$warmups" ] && echo "$times" >>"$work/${names[$i]}"
    done
done

# The median of one column of a program's runs.
median() {
    cut -d ' ' -f "$2" "$work/$1" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

row() { # goal what program column limit
    local ours floor
    ours=$(median "$3" "$4")
    floor=$(median bare "$4")
    awk -v goal="$1" -v what="$2" -v ours="$ours" -v floor="$floor" -v limit="$5" 'BEGIN {
        ratio = ours / floor
        verdict = limit == "-" ? "-" : (ratio <= limit ? "PASS" : "FAIL")
        shown = limit == "-" ? "-" : sprintf("<= %.2f", limit)
        printf "%s\t%s\t%.1f ms\t%.1f ms\t%.2f\t%s\t%s\n", goal, what, ours, floor, ratio, shown, verdict
    }'
}

row 1 "start-up of tessmir, exec to first paint (floor: a bare window, one button and one label; $runs runs)" tessmir 3 1.25
row 1 "start-up of vorlek, exec to first paint (floor: the same bare window; $runs runs)" vorlek 3 1.15
row - "start-up of tessmir, exec to the window's map (floor: the bare window's map)" tessmir 1 -
row 1 "start-up of vorlek, exec to the window's map (floor: the bare window's map)" vorlek 1 1.15
