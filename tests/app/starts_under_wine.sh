#!/bin/sh
# Starts charcount.exe under Wine on the current X display (under a window
# manager) and checks from outside what a user sees: the window Form1 at its
# stored place and size, what is typed into Memo1 kept there, the system's
# open-file dialog loading a file, the result line drawn into Label1 by a
# press of «Подсчитать» after a letter in Edit1, the process ending with exit
# code 0 when the window is closed with Alt+F4, and nothing of it left in the
# registry.
# The line's words are the window tests' to check: Qt's accessibility on
# Windows is not on the X desktop's bus.
set -u
program=$1
. "$(dirname "$0")/form1_window.sh"

fail() {
    echo "$1"
    kill "$pid" 2>/dev/null
    exit 1
}

# A Wine prefix of its own, set up on this display: Wine's desktop draws on
# the display of the first program started in a prefix, and the window tests
# beside this one run without any. Without Wine's .NET and HTML engines,
# whose installers would otherwise ask.
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/charcount-start.XXXXXX")
export WINEPREFIX
export WINEDLLOVERRIDES='mscoree,mshtml='
folder=$(mktemp -d)
cleanup() {
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    rm -rf "$WINEPREFIX" "$folder"
}
trap cleanup EXIT
wine wineboot --init </dev/null >/dev/null 2>&1

started=$(date +%s%N)
wine "$program" &
pid=$!
wait_for_form1
[ -n "$window" ] || fail "the window did not appear"
echo "the window showed after $(( ($(date +%s%N) - started) / 1000000 )) ms"

# The stored layout: the outer top-left corner at 192, 115 and the outer size
# 550 x 475 at a text height of 13 pixels, scaled by the font's text height.
# Wine leaves the frame of a window to the window manager and reckons the
# outer size as the client area with a caption above it and no borders: the
# client area on the display then starts at the stored left and ends at the
# stored outer bottom and right.
geometry=$(xwininfo -id "$window")
value() { echo "$geometry" | sed -n "s/^ *$1: *//p"; }
left=$(value 'Absolute upper-left X'); top=$(value 'Absolute upper-left Y')
width=$(value Width); height=$(value Height)
echo "client area: ${width}x${height} at ${left},${top}"
# 13 is the text height the layout is stored at (Unit1.ui's TextHeight, the
# height of "0" in the form's font as it was laid out); the window scales the
# stored places and sizes by the font's text height over it, to the nearest.
stored_text_height=13
scaled() { echo $(( ($1 * $2 + stored_text_height / 2) / stored_text_height )); }
text_height=
for h in $(seq 8 40); do
    [ "$(scaled 550 "$h")" = "$width" ] && text_height=$h && break
done
[ -n "$text_height" ] || fail "the window's width is not the stored one at any text height"
[ "$left" = 192 ] || fail "the window is not at its stored left"
[ "$top" -gt 115 ] && [ "$top" -lt 155 ] || fail "the client area does not start a caption below the stored top"
[ $((top + height)) = $((115 + $(scaled 475 "$text_height"))) ] ||
    fail "the window's outer height is not the stored one"
echo "the stored place and size, at a text height of $text_height pixels"
# The form's sans-serif, drawn at 96 DPI as the stored text height: a font
# that Qt falls back to instead (a serif under Wine) scales the whole window.
[ "$text_height" = "$stored_text_height" ] || fail "the form's text height is not the stored 13 pixels"
# A point of the stored layout, in the window's client area.
at() { echo "$(scaled "$1" "$text_height") $(scaled "$2" "$text_height")"; }

# Label1, from the result line's start, as wide as the text area.
label="$(scaled 520 "$text_height")x$(scaled 13 "$text_height")+$(scaled 16 "$text_height")+$(scaled 368 "$text_height")"
colours() { import -window "$window" -crop "$label" +repage png:- | convert png:- -format '%k' info:; }
[ "$(colours)" = 1 ] || fail "Label1 shows something before any count"

# Memo1 holds $1, as read through the clipboard (Wine hands it to X with LF
# line ends, and takes its time on a busy machine).
expect_memo() {
    for _ in $(seq 20); do
        xdotool windowactivate --sync "$window"
        # shellcheck disable=SC2046 # the two coordinates
        xdotool mousemove --window "$window" $(at 268 160) click 1
        xdotool key ctrl+a ctrl+c
        sleep 0.5
        copied=$(xclip -o -selection clipboard 2>/dev/null)
        [ "$copied" = "$1" ] && return 0
    done
    fail "Memo1 holds '$copied' $2"
}
# shellcheck disable=SC2046
xdotool mousemove --window "$window" $(at 268 160) click 1
xdotool type --delay 20 'lorem ipsum i'
expect_memo 'lorem ipsum i' "after typing"

# «Загрузить»: the system's dialog, over the window, answered from the
# keyboard: a typed full path first, then the name it offers.
load() {
    # shellcheck disable=SC2046
    xdotool mousemove --window "$window" $(at 56 340) click 1
    dialog=
    for _ in $(seq 300); do
        for d in $(xdotool search --onlyvisible --classname 'charcount.exe' 2>/dev/null); do
            [ "$d" != "$window" ] && [ "$(xwininfo -id "$d" | sed -n 's/^ *Width: *//p')" -gt 200 ] && dialog=$d
        done
        [ -n "$dialog" ] && break
        sleep 0.1
    done
    [ -n "$dialog" ] || fail "no open-file dialog appeared"
    sleep 0.5
    [ -z "${1:-}" ] || xdotool type --delay 20 "$1"
    xdotool key Return
    for _ in $(seq 300); do
        xwininfo -id "$dialog" 2>/dev/null | grep -q IsViewable || return 0
        sleep 0.1
    done
    fail "the open-file dialog stayed open"
}
printf 'abc\r\niii\n' >"$folder/sample.txt"
load "$(winepath -w "$folder/sample.txt")"
expect_memo "$(printf 'abc\niii\n')" "after loading the file"
xdotool type 'changed'
# The dialog offered the last file's name in the folder Qt started in, not
# in the file's own folder, and the program then read another file.
load
expect_memo "$(printf 'abc\niii\n')" "after loading the offered name"
echo "the system's open-file dialog loads a typed path, and the last file again"

# shellcheck disable=SC2046
xdotool mousemove --window "$window" $(at 300 338) click 1
xdotool type 'i'
# shellcheck disable=SC2046
xdotool mousemove --window "$window" $(at 160 340) click 1
shown=
for _ in $(seq 200); do
    [ "$(colours)" != 1 ] && shown=1 && break
    sleep 0.1
done
[ -n "$shown" ] || fail "Label1 shows nothing after «Подсчитать»"
echo "Label1 shows the result line"

xdotool windowactivate --sync "$window"
xdotool key alt+F4
for _ in $(seq 200); do
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        status=$?
        echo "exit code $status"
        [ "$status" = 0 ] || exit "$status"
        # Nothing is kept: Qt's file dialog left its last folder and history
        # under this key, for the next run.
        if wine reg query 'HKCU\Software\QtProject' >/dev/null 2>&1; then
            echo "the program left settings in the registry, under HKCU\Software\QtProject"
            exit 1
        fi
        echo "nothing is left in the registry"
        exit 0
    fi
    sleep 0.1
done
fail "the program did not end when its window was closed"
