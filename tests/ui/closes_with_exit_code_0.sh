#!/bin/sh
# Starts the program on the current X display (under a window manager), closes
# its window as a user would with Alt+F4, and expects the process to end with
# exit code 0 (within 20 s: an instrumented build on a busy machine is slow).
program=$1
"$program" &
pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1)
if [ -z "$window" ]; then
    echo "the window did not appear"
    kill "$pid"
    exit 1
fi
xdotool windowactivate --sync "$window"
xdotool key --window "$window" alt+F4
for _ in $(seq 200); do
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        status=$?
        echo "exit code $status"
        exit "$status"
    fi
    sleep 0.1
done
echo "the program did not end when its window was closed"
kill "$pid"
exit 1
