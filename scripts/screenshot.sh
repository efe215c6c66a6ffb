#!/usr/bin/env bash
# Takes a picture of the window after a count, on a real X server: starts the
# program on a virtual one, types a short Russian text into the text area and
# the letter а into the input field, presses «Подсчитать», waits for the result
# and writes the window as a PNG. Fails when the window does not appear.
#
#   scripts/screenshot.sh [build-dir | program] [picture.png]
#
# The build folder defaults to build/release, configured by the "release"
# preset; another one must be configured already. The program in it is
# brought up to date; a program given by its path, such as the installed
# /usr/bin/charcount, is run as it is. The picture defaults to
# docs/screenshot.png.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

if [ "${1:-}" = --on-display ]; then
    program=$2 picture=$3
    work=$(mktemp -d)
    trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT

    QT_QPA_PLATFORM=xcb "$program" &
    pid=$!
    window=
    for _ in $(seq 150); do
        window=$(xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | head -n 1 || true)
        [ -n "$window" ] || ! kill -0 "$pid" 2>/dev/null && break
        sleep 0.2
    done
    if [ -z "$window" ]; then
        echo "screenshot: the window did not appear" >&2
        exit 1
    fi
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
    sleep 1

    # The focus starts in the text area; Tab leads on to Загрузить,
    # Подсчитать and the input field, Shift+Tab back to Подсчитать. xdotool
    # lends each Cyrillic letter a spare key for a moment: the slow pace gives
    # the program time to read the key before it is taken back.
    xdotool type --delay 60 'Мама мыла раму, а папа читал газету.'
    xdotool key Return
    xdotool type --delay 60 'На столе стояла ваза.'
    xdotool key Tab Tab Tab
    xdotool type --delay 60 'а'
    xdotool key shift+Tab
    sleep 0.5 # the focus frame on the button is drawn before the "before" picture
    import -window "$window" "$work/before.png"
    xdotool key space

    # The result is in when the window's picture has changed.
    for _ in $(seq 50); do
        sleep 0.2
        import -window "$window" "$work/after.png"
        changed=$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1 || true)
        if [ "${changed%% *}" != 0 ]; then
            sleep 0.2
            import -window "$window" "$picture"
            echo "screenshot: $picture"
            exit 0
        fi
    done
    echo "screenshot: the result did not appear" >&2
    exit 1
fi

target=${1:-build/release}
picture=${2:-docs/screenshot.png}

bash scripts/install-deps.sh
if [ -f "$target" ] && [ -x "$target" ]; then
    program=$target
else
    if [ "$target" = build/release ]; then
        cmake --preset release >/dev/null
    fi
    cmake --build "$target" --target charcount
    program="$target/app/charcount"
fi
mkdir -p "$(dirname "$picture")"
picture=$(realpath "$picture")
sh tests/with_x_server.sh --screen 1024x768x24 bash "$0" --on-display "$(realpath "$program")" "$picture"
