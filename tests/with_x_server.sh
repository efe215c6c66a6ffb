#!/bin/sh
# Runs a command on a virtual X server of its own, optionally under the window
# manager, and exits with the command's status. The server takes the first
# free display number itself and tells it on a pipe (-displayfd) once it
# accepts clients, so that servers started at once never race for a number.
#   with_x_server.sh [--screen WxHxD] [--window-manager] COMMAND [ARGUMENT...]
set -u
screen=1280x1024x24
window_manager=
while :; do
    case ${1:-} in
    --screen) screen=$2 && shift 2 ;;
    --window-manager) window_manager=1 && shift ;;
    *) break ;;
    esac
done

work=$(mktemp -d "${TMPDIR:-/tmp}/charcount-x.XXXXXX") || exit 1
server= command=
stop() {
    [ -z "$command" ] || kill "$command" 2>/dev/null
    [ -z "$server" ] || kill "$server" 2>/dev/null
    [ -z "$server" ] || wait "$server" 2>/dev/null
    rm -rf "$work"
}
trap stop EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

mkfifo "$work/display" || exit 1
Xvfb -displayfd 3 -nolisten tcp -screen 0 "$screen" 3>"$work/display" >"$work/server.log" 2>&1 &
server=$!
# The read ends with the number, or empty when the server exits first.
read -r number <"$work/display" || number=
if [ -z "$number" ]; then
    echo "the X server did not start:" >&2
    cat "$work/server.log" >&2
    exit 1
fi
# Nothing of the server's start is needed any more: removed now, it is not
# left behind when the test is killed outright at its time limit.
rm -rf "$work"
DISPLAY=:$number
export DISPLAY

# The command runs in the background, with this script's input, so that a
# signal to the script is handled at once rather than after the command.
exec 4<&0
if [ -n "$window_manager" ]; then
    sh "$(dirname "$0")/ui/with_window_manager.sh" "$@" <&4 4<&- &
else
    "$@" <&4 4<&- &
fi
command=$!
wait "$command"
status=$?
command=
exit "$status"
