# Sourced by the end-to-end scripts and tools/screenshots: a private X server with a window manager,
# the installed programs started in it, and the few gestures a player makes, done with real pointer and
# key events. Every process started here is remembered by its id and ended on exit.
#
# Places are in pixels of a window's client area, 15 twips to a pixel.

set -euo pipefail
export LC_ALL=C.UTF-8

E2E_PIDS=()
E2E_TMP=$(mktemp -d -t e2e.XXXXXX)
chmod 755 "$E2E_TMP"

e2e_cleanup() {
    local status=$?
    local i
    for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
        kill "${E2E_PIDS[i]}" 2>/dev/null || true
    done
    for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
        wait "${E2E_PIDS[i]}" 2>/dev/null || true
    done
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

note() {
    echo "-- [${SECONDS}s] $*"
}

# How long, in seconds, a test waits for what must come: a window, the focus, a changed text. Long, so
# that a busy machine makes a test slower and never makes it fail.
PATIENCE=60

# wait_until SECONDS COMMAND...: runs COMMAND every tenth of a second until it succeeds.
wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# start_x: Xvfb on a display number it picks itself among the free ones, and openbox on it.
start_x() {
    local fdfile="$E2E_TMP/display"
    Xvfb -displayfd 3 -ac -nolisten tcp -screen 0 1024x768x24 -dpi 96 3>"$fdfile" >"$E2E_TMP/xvfb.log" 2>&1 &
    E2E_PIDS+=($!)
    wait_until "$PATIENCE" test -s "$fdfile" || fail "Xvfb did not start: $(cat "$E2E_TMP/xvfb.log")"
    export DISPLAY=":$(tr -dc 0-9 <"$fdfile")"
    openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
    E2E_PIDS+=($!)
    wait_until "$PATIENCE" wmctrl -m >/dev/null 2>&1 || fail "openbox did not start on $DISPLAY"
}

# install_copy PREFIX: a copy of the installed application folder of its own, so that tests running at
# the same time never share a log. Prints the copy's folder.
install_copy() {
    local copy="$E2E_TMP/app"
    cp -a "$1/." "$copy"
    echo "$copy"
}

# start_program PATH [USER]: the program with nothing in its environment but the display, a home and a
# runtime folder, as USER when given. Sets PROGRAM_PID.
start_program() {
    local program=$1 user=${2:-}
    local home="$E2E_TMP/home-${user:-self}"
    mkdir -p "$home/runtime"
    chmod 700 "$home/runtime"
    local run=(env -i "DISPLAY=$DISPLAY" "HOME=$home" "XDG_RUNTIME_DIR=$home/runtime" PATH=/usr/bin:/bin)
    if [ -n "$user" ]; then
        chown -R "$user" "$home"
        runuser -u "$user" -- "${run[@]}" "$program" >>"$E2E_TMP/$(basename "$program").log" 2>&1 &
    else
        "${run[@]}" "$program" >>"$E2E_TMP/$(basename "$program").log" 2>&1 &
    fi
    PROGRAM_PID=$!
    E2E_PIDS+=("$PROGRAM_PID")
}

# Predicates for wait_until.
# A child that has ended stays a zombie until it is waited for.
is_dead() { [ "$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -c1)" = Z ] || [ ! -e "/proc/$1" ]; }
is_gone() { ! xwininfo -id "$1" >/dev/null 2>&1; }
is_hidden() { ! xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
is_viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
is_focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
clipboard_is() { [ "$(clipboard)" = "$1" ]; }
clipboard_is_not() { [ "$(clipboard)" != "$1" ]; }
# Whether a program, not an xclip of the test, offers the clipboard: Qt offers text/plain, xclip does not.
clipboard_from_program() { xclip -o -selection clipboard -t TARGETS 2>/dev/null | grep -qx text/plain; }

# wait_exit PID SECONDS: waits for a program started here to end; sets EXIT_STATUS. The id is then
# free for the system to give again, so it is no longer ours to end.
wait_exit() {
    wait_until "$2" is_dead "$1" || return 1
    EXIT_STATUS=0
    wait "$1" || EXIT_STATUS=$?
    local i
    for i in "${!E2E_PIDS[@]}"; do
        [ "${E2E_PIDS[i]}" != "$1" ] || unset 'E2E_PIDS[i]'
    done
    E2E_PIDS=("${E2E_PIDS[@]}")
}

# find_window TITLE: a window of that Latin title, mapped or not yet; nothing when there is none. It
# finds a dialog as soon as the program has created it, before the window manager has shown it.
find_window() {
    xdotool search --name "^$1\$" 2>/dev/null | head -n 1 || true
}

# visible_window TITLE [PID]: the shown window of exactly that title, in any script, of the program
# PID when given.
visible_window() {
    local id
    for id in $(wmctrl -l -p 2>/dev/null | awk -v pid="${2:-}" 'pid == "" || $3 == pid { print $1 }'); do
        if [ "$(xprop -id "$id" -notype _NET_WM_NAME 2>/dev/null)" = "_NET_WM_NAME = \"$1\"" ]; then
            printf '%d\n' "$id"
            return 0
        fi
    done
}

# wait_window TITLE [PID]: waits until a window so titled is shown; prints its id.
wait_window() {
    local deadline=$((SECONDS + PATIENCE)) id
    while :; do
        id=$(visible_window "$1" "${2:-}")
        if [ -n "$id" ] && is_viewable "$id"; then
            echo "$id"
            return 0
        fi
        [ "$SECONDS" -lt "$deadline" ] || fail "no window titled '$1' appeared"
        sleep 0.1
    done
}

# wait_gone ID [SECONDS]: waits until the window no longer exists.
wait_gone() {
    wait_until "${2:-$PATIENCE}" is_gone "$1" || fail "window $1 is still there"
}

# place WINDOW X Y: moves a window so that its client area starts at X, Y (its title bar lies above),
# so that the windows of one test never cover each other. Waits until the window manager has moved it:
# a click aimed at the window before that would land where the window was.
at_place() {
    [ "$(xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
        END { print x "," y }')" = "$2,$3" ]
}
try_place() {
    at_place "$@" || { wmctrl -i -r "$1" -e "0,$2,$3,-1,-1"; wait_until 5 at_place "$@"; }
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
# focus after a while is given again, as a player would click again.
try_focus_click() {
    click "$1" "$2" "$3"
    wait_until 5 is_focused "$1"
}
focus_click() {
    wait_until "$PATIENCE" try_focus_click "$1" "$2" "$3" || fail "a click into window $1 gave it no focus"
}

# click_twips WINDOW LEFT TOP WIDTH HEIGHT: a click in the middle of a control placed in twips.
click_twips() {
    click "$1" $((($2 + $4 / 2) / 15)) $((($3 + $5 / 2) / 15))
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
    E2E_PIDS+=($!)
    wait_until "$PATIENCE" clipboard_is "$1" || fail "the clipboard did not take the text"
}

# copy_text WINDOW X Y: the whole text of the text box at that place, copied out as a player would:
# a click into it, Ctrl+A, Ctrl+C. Lines end in LF on the clipboard.
# On a loaded machine the keys can reach the window before its click has put the focus into the box, so
# a copy that brings nothing is tried again, as a player would.
copy_text() {
    local sentinel="clipboard-sentinel-$RANDOM$RANDOM" try
    own_clipboard "$sentinel"
    for try in 1 2 3; do
        focus_click "$1" "$2" "$3"
        key ctrl+a ctrl+c
        if wait_until 10 clipboard_is_not "$sentinel"; then
            clipboard
            return
        fi
    done
    fail "no text was copied from window $1"
}

# paste TEXT: types TEXT into the focused box through the clipboard, which carries any script.
paste() {
    own_clipboard "$1"
    key ctrl+v
}

# cp1251 TEXT: the bytes of TEXT in Windows-1251, as printf's format reads them (\r\n kept).
cp1251() {
    printf "$1" | iconv -f UTF-8 -t CP1251
}

# record_bytes NAME ATTEMPTS LABEL VALUE: one record line as the log holds it.
record_bytes() {
    printf '\r\n Имя: %s Попыток: %s%s%s' "$1" "$2" "$3" "$4" | iconv -f UTF-8 -t CP1251
}

# same_bytes FILE EXPECTED-FILE WHAT: compares two files byte for byte, showing both on a difference.
same_bytes() {
    cmp -s "$1" "$2" && return 0
    echo "expected:" >&2
    od -c "$2" >&2
    echo "found:" >&2
    od -c "$1" >&2
    fail "$3"
}
