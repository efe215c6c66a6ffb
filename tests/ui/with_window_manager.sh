#!/bin/sh
# Runs a command on the current X display under a window manager that frames
# windows, as a desktop does; the command's status is the script's.
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# The manager is up once it has announced itself on the root window; on a
# busy machine that can take seconds.
up=
for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && up=1 && break
    sleep 0.1
done
if [ -z "$up" ]; then
    echo "the window manager did not start"
    kill "$wm"
    exit 1
fi
"$@"
status=$?
kill "$wm"
exit "$status"
