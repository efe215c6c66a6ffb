#!/bin/sh
# Runs a command with a session bus and an accessibility bus of its own, as a
# desktop where a screen reader runs has them, with Qt's bridge to that bus
# turned on; the command's status is the script's.
exec dbus-run-session -- sh -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    launcher=$!
    # The bus is there once it answers where it is.
    for _ in $(seq 50); do
        dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
            >/dev/null 2>&1 && break
        sleep 0.1
    done
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@"
    status=$?
    kill "$launcher" 2>/dev/null
    exit "$status"' sh "$@"
