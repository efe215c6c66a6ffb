# Sourced by the Wine scripts: waits up to 30 s for the visible window Form1
# on the current display and sets `window` to its id, empty when it never
# showed.
wait_for_form1() {
    window=
    for _ in $(seq 300); do
        window=$(xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | head -n 1)
        [ -n "$window" ] && return 0
        sleep 0.1
    done
    return 1
}
