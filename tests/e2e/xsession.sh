# SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
# SPDX-License-Identifier: MIT
# Sourced by the end-to-end scripts (through games.sh) and by the package tests: a folder of the test's
# own, a private X server with a window manager, programs started in it, and the gestures a player
# makes, done with real pointer and key events. Every process started here is noted by its id and its
# start time and ended on exit.
#
# Each function takes what it acts on as arguments and gives its result back on its output or as its
# exit status. A function that waits, waits for a state (a window shown, the focus, a text changed),
# for PATIENCE seconds at the most.

set -euo pipefail
# A failure inside $(...) ends the test as one outside it does.
shopt -s inherit_errexit
export LC_ALL=C.UTF-8

E2E_TMP=$(mktemp -d -t e2e.XXXXXX)
chmod 755 "$E2E_TMP"

# How long, in seconds, a test waits for what must come: a window, the focus, a changed text. Long, so
# that a busy machine makes a test slower and never makes it fail; a caller that runs the programs
# slower still (under valgrind) sets it before sourcing this file. A gesture that has brought nothing
# after a twelfth of it is made again, as a player would click again.
PATIENCE=${PATIENCE:-60}

# start_time PID: when the process started, in clock ticks since boot: with its id, what tells it from
# a process that is given the same id once it has ended.
start_time() {
    sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f20 || true
}

# started PID: notes a process for the cleanup, in a file, so that one started inside $(...) is noted
# too.
started() {
    echo "$1 $(start_time "$1")" >>"$E2E_TMP/processes"
}

# has_ended PID START: whether the process noted with that start time has ended: it is gone, its id is
# another process's, or it is a zombie.
has_ended() {
    [ "$(start_time "$1")" != "$2" ] || is_dead "$1"
}

# e2e_cleanup [STATUS]: ends every process noted that is still the one noted, the last started first,
# and removes the folder, kept with E2E_KEEP=1 after a failure; exits with STATUS, by default the
# status the script ended with.
e2e_cleanup() {
    local status=${1:-$?} pid start
    if [ -f "$E2E_TMP/processes" ]; then
        while read -r pid start; do
            [ -z "$start" ] || [ "$(start_time "$pid")" != "$start" ] || kill "$pid" 2>/dev/null || true
        done < <(tac "$E2E_TMP/processes")
        # Only a child of this shell can be waited for (wait answers at once for any other id); one
        # started inside $(...) is watched until it has ended.
        while read -r pid start; do
            wait "$pid" 2>/dev/null || true
            [ -z "$start" ] || wait_until "$PATIENCE" has_ended "$pid" "$start" || true
        done < <(tac "$E2E_TMP/processes")
    fi
    if [ "$status" -ne 0 ] && [ -n "${E2E_KEEP:-}" ]; then
        echo "kept: $E2E_TMP" >&2
    else
        rm -rf "$E2E_TMP"
    fi
    exit "$status"
}
trap e2e_cleanup EXIT
trap 'exit 130' INT TERM

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# note TEXT: a line of the test's progress, on the error output, so that it never mixes into a result.
note() {
    echo "-- [${SECONDS}s] $*" >&2
}

# wait_until SECONDS COMMAND...: runs COMMAND every tenth of a second until it succeeds.
wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# wait_for WHAT COMMAND...: runs COMMAND every tenth of a second until it prints something, and prints
# that; fails the test with "no WHAT" after PATIENCE.
wait_for() {
    local what=$1 deadline=$((SECONDS + PATIENCE)) found
    shift
    while :; do
        found=$("$@")
        if [ -n "$found" ]; then
            echo "$found"
            return 0
        fi
        [ "$SECONDS" -lt "$deadline" ] || fail "no $what"
        sleep 0.1
    done
}

# start_x: Xvfb on a display number it picks itself among the free ones, and openbox on it. A client
# that comes as soon as Xvfb has told its number can be turned away, on a busy machine; so the window
# manager is started once the server answers, and again if it has given up all the same.
start_x() {
    local fdfile="$E2E_TMP/display" deadline=$((SECONDS + PATIENCE)) wm=""
    Xvfb -displayfd 3 -ac -nolisten tcp -screen 0 1024x768x24 -dpi 96 3>"$fdfile" >"$E2E_TMP/xvfb.log" 2>&1 &
    started $!
    wait_until "$PATIENCE" test -s "$fdfile" || fail "Xvfb did not start: $(cat "$E2E_TMP/xvfb.log")"
    export DISPLAY=":$(tr -dc 0-9 <"$fdfile")"
    wait_until "$PATIENCE" xdpyinfo >/dev/null 2>&1 || fail "Xvfb on $DISPLAY does not answer: $(cat "$E2E_TMP/xvfb.log")"
    until wmctrl -m >/dev/null 2>&1; do
        if [ -z "$wm" ] || is_dead "$wm"; then
            # A home of its own: no settings of the account's, and nothing left in its ~/.cache.
            HOME="$E2E_TMP" openbox --sm-disable >>"$E2E_TMP/openbox.log" 2>&1 &
            wm=$!
            started "$wm"
        fi
        [ "$SECONDS" -lt "$deadline" ] || fail "openbox did not start on $DISPLAY: $(cat "$E2E_TMP/openbox.log")"
        sleep 0.1
    done
}

# install_copy PREFIX: a copy of the installed application folder of its own, so that tests running at
# the same time never share a log. Prints the copy's folder.
install_copy() {
    local copy="$E2E_TMP/app"
    cp -a "$1/." "$copy"
    echo "$copy"
}

# start_program [-u USER] [NAME=VALUE...] COMMAND...: COMMAND with nothing in its environment but the
# display, a home, a runtime folder and the NAME=VALUE words, as USER when given. Its output goes to
# $E2E_TMP/PROGRAM.log, PROGRAM the file name of COMMAND's last word (the program, after a wrapper in
# front of it). Called outside $(...), it leaves the process's id in $!, for wait_exit.
start_program() {
    local user=""
    if [ "$1" = -u ]; then
        user=$2
        shift 2
    fi
    local home="$E2E_TMP/home-${user:-self}" log
    log="$E2E_TMP/$(basename "${@: -1}").log"
    mkdir -p "$home/runtime"
    chmod 700 "$home/runtime"
    local run=(env -i "DISPLAY=$DISPLAY" "HOME=$home" "XDG_RUNTIME_DIR=$home/runtime" PATH=/usr/bin:/bin)
    if [ -n "$user" ]; then
        chown -R "$user" "$home"
        runuser -u "$user" -- "${run[@]}" "$@" >>"$log" 2>&1 &
    else
        "${run[@]}" "$@" >>"$log" 2>&1 &
    fi
    started $!
}

# Predicates for wait_until.
# A child that has ended stays a zombie until it is waited for.
is_dead() { [ "$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -c1)" = Z ] || [ ! -e "/proc/$1" ]; }
is_gone() { ! xwininfo -id "$1" >/dev/null 2>&1; }
is_hidden() { ! is_viewable "$1"; }
is_viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
is_focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
clipboard_is() { [ "$(clipboard)" = "$1" ]; }
clipboard_is_not() { [ "$(clipboard)" != "$1" ]; }
# Whether a program, not an xclip of the test, offers the clipboard: Qt offers text/plain, xclip does not.
clipboard_from_program() { xclip -o -selection clipboard -t TARGETS 2>/dev/null | grep -qx text/plain; }

# wait_exit PID WHAT: waits until a program started here (outside $(...)) has ended, failing the test
# with "WHAT did not end" after PATIENCE; returns the program's exit status.
wait_exit() {
    wait_until "$PATIENCE" is_dead "$1" || fail "$2 did not end"
    wait "$1"
}

# find_window TITLE: a window of that Latin title, mapped or not yet; nothing when there is none. It
# finds a dialog as soon as the program has created it, before the window manager has shown it.
find_window() {
    xdotool search --name "^$1\$" 2>/dev/null | head -n 1 || true
}

# shown_window TITLE [PID]: the shown window of exactly that title, in any script, of the program PID
# when given; nothing when there is none.
shown_window() {
    local id
    for id in $(wmctrl -l -p 2>/dev/null | awk -v pid="${2:-}" 'pid == "" || $3 == pid { print $1 }'); do
        if [ "$(xprop -id "$id" -notype _NET_WM_NAME 2>/dev/null)" = "_NET_WM_NAME = \"$1\"" ] && is_viewable "$id"; then
            printf '%d\n' "$id"
            return 0
        fi
    done
}

# wait_window TITLE [PID]: waits until a window so titled is shown; prints its id.
wait_window() {
    wait_for "window titled '$1' appeared" shown_window "$@"
}

# wait_dialog TITLE: waits for a message box or prompt of that title; prints its id.
wait_dialog() {
    wait_for "dialog titled '$1' appeared" find_window "$1"
}

# wait_gone WINDOW: waits until the window no longer exists.
wait_gone() {
    wait_until "$PATIENCE" is_gone "$1" || fail "window $1 is still there"
}

# close_window WINDOW: closes the window as its close box does, and waits until it no longer exists.
close_window() {
    wmctrl -i -c "$1"
    wait_gone "$1"
}

# place WINDOW X Y: moves a window so that its client area starts at X, Y (its title bar lies above),
# so that the windows of one test never cover each other. Waits until the window manager has moved it:
# a click aimed at the window before that would land where the window was.
at_place() {
    [ "$(xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
        END { print x "," y }')" = "$2,$3" ]
}
try_place() {
    at_place "$@" || { wmctrl -i -r "$1" -e "0,$2,$3,-1,-1"; wait_until $((PATIENCE / 12)) at_place "$@"; }
}
place() {
    wait_until "$PATIENCE" try_place "$@" || fail "window $1 did not move to $2, $3"
}

# activate WINDOW: gives it the keyboard, as a click on its title would; asks again while the window
# manager has not shown it yet.
try_activate() {
    is_focused "$1" || { xdotool windowactivate "$1" >/dev/null 2>&1 || true; is_focused "$1"; }
}
activate() {
    wait_until "$PATIENCE" try_activate "$1" || fail "window $1 took no focus"
}

# click WINDOW X Y: a real click of the first button at a place of the window's client area.
click() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

# focus_click WINDOW X Y: a click that puts the keyboard into the window; waits until the window
# manager has given it the focus, so that the keys typed next go there. A click that has brought no
# focus after a while is given again.
try_focus_click() {
    click "$@"
    wait_until $((PATIENCE / 12)) is_focused "$1"
}
focus_click() {
    wait_until "$PATIENCE" try_focus_click "$@" || fail "a click into window $1 gave it no focus"
}

key() {
    xdotool key --clearmodifiers "$@"
}

# fixed_size WINDOW WIDTH HEIGHT: whether the client area has that size and the window tells the
# window manager that it can be neither smaller nor larger.
fixed_size() {
    local geometry hints
    geometry=$(xwininfo -id "$1")
    hints=$(xprop -id "$1" WM_NORMAL_HINTS)
    grep -qx "  Width: $2" <<<"$geometry" && grep -qx "  Height: $3" <<<"$geometry" \
        && grep -q "program specified minimum size: $2 by $3" <<<"$hints" \
        && grep -q "program specified maximum size: $2 by $3" <<<"$hints"
}

# no_min_max WINDOW: whether the window asks for neither a minimize nor a maximize box, in the Motif
# hints that X window managers read: neither the functions (8, 16) nor the decorations (32, 64).
no_min_max() {
    local hints
    hints=($(xprop -id "$1" -notype _MOTIF_WM_HINTS | sed 's/.*= //' | tr -d ','))
    [ "${#hints[@]}" -ge 3 ] && [ $((hints[0] & 3)) -eq 3 ] && [ $((hints[1] & 1)) -eq 0 ] \
        && [ $((hints[1] & 24)) -eq 0 ] && [ $((hints[2] & 1)) -eq 0 ] && [ $((hints[2] & 96)) -eq 0 ]
}

# tool_window WINDOW: whether the window is a utility window, which has no task bar entry.
tool_window() {
    xprop -id "$1" -notype _NET_WM_WINDOW_TYPE | grep -q '= _NET_WM_WINDOW_TYPE_UTILITY'
}

# pixel WINDOW X Y: the colour at a place of the window as "r,g,b".
pixel() {
    import -window "$1" -crop "1x1+$2+$3" +repage -depth 8 rgb:- 2>/dev/null | od -An -tu1 | awk '{ print $1 "," $2 "," $3 }'
}

# area_sum WINDOW WIDTHxHEIGHT+X+Y: a checksum of a part of the window, to see it change.
area_sum() {
    import -window "$1" -crop "$2" +repage -depth 8 rgb:- 2>/dev/null | md5sum | cut -d' ' -f1
}
area_is() { [ "$(area_sum "$1" "$2")" = "$3" ]; }
area_changed() { ! area_is "$@"; }

# argb PNG: the picture's pixels as ARGB numbers, one a line, every clear pixel as 0.
argb() {
    convert "$1" -depth 8 rgba:- | od -An -v -tu1 -w4 \
        | awk '{ printf "%.0f\n", ($4 == 0) ? 0 : (($4 * 256 + $1) * 256 + $2) * 256 + $3 }'
}

# window_icon_is WINDOW PNG: whether the icon the window hands to the window manager (_NET_WM_ICON,
# width, height, then ARGB pixels, for each size it offers) holds the picture of PNG at its size.
window_icon_is() {
    local size
    size=$(identify -format '%w %h' "$2")
    argb "$2" >"$E2E_TMP/icon-expected"
    xprop -id "$1" -notype -f _NET_WM_ICON 32c '=$0+' _NET_WM_ICON | sed 's/^_NET_WM_ICON=//' | tr -d ' ' \
        | tr ',' '\n' | awk -v size="$size" '
            BEGIN { split(size, want, " ") }
            state == 0 { width = $1; state = 1; next }
            state == 1 { left = width * $1; take = width == want[1] && $1 == want[2]; state = 2; next }
            state == 2 {
                if (take) print (int($1 / 16777216) == 0) ? 0 : $1
                if (--left == 0) { if (take) exit; state = 0 }
            }' >"$E2E_TMP/icon-window"
    [ -s "$E2E_TMP/icon-window" ] && cmp -s "$E2E_TMP/icon-window" "$E2E_TMP/icon-expected"
}

# clipboard: the text of the clipboard, or nothing when no one offers it.
clipboard() {
    xclip -o -selection clipboard -t UTF8_STRING 2>/dev/null || true
}

# own_clipboard TEXT: puts TEXT on the clipboard, served by an xclip of ours until someone else copies.
own_clipboard() {
    printf '%s' "$1" | xclip -quiet -i -selection clipboard >/dev/null 2>&1 &
    started $!
    wait_until "$PATIENCE" clipboard_is "$1" || fail "the clipboard did not take the text"
}

# copy_text WINDOW X Y: the whole text of the text box at that place, copied out as a player would:
# a click into it, Ctrl+A, Ctrl+C. Lines end in LF on the clipboard.
# On a loaded machine the keys can reach the window before its click has put the focus into the box, so
# a copy that brings nothing is made again.
try_copy() {
    focus_click "$1" "$2" "$3"
    key ctrl+a ctrl+c
    wait_until $((PATIENCE / 6)) clipboard_is_not "$4"
}
copy_text() {
    local sentinel="clipboard-sentinel-$RANDOM$RANDOM"
    own_clipboard "$sentinel"
    wait_until "$PATIENCE" try_copy "$1" "$2" "$3" "$sentinel" || fail "no text was copied from window $1"
    clipboard
}

# same_bytes FILE EXPECTED-FILE: whether the two files hold the same bytes; shows both when not.
same_bytes() {
    cmp -s "$1" "$2" && return 0
    echo "expected:" >&2
    od -c "$2" >&2
    echo "found:" >&2
    od -c "$1" >&2
    return 1
}

# wait_bytes FILE EXPECTED-FILE: waits until FILE holds the bytes of EXPECTED-FILE, as a program that
# writes it in the background makes it; whether it does, showing both when not.
wait_bytes() {
    wait_until "$PATIENCE" cmp -s "$1" "$2" || true
    same_bytes "$1" "$2"
}
