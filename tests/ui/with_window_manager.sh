#!/bin/sh
# Runs a command on the current X display under a window manager that frames
# windows, as a desktop does; the command's status is the script's.
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# The manager is up once it has announced itself on the root window.
for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
"$@"
status=$?
kill "$wm"
exit "$status"
