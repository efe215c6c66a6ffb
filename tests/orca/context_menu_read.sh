#!/bin/sh
# The text area's context menu from the keyboard is read command by command,
# and Alt+F4 then ends the program with exit code 0.
. "$(dirname "$0")/orca_session.sh"
start_orca
start_program
type_text 'ab'
expect_said 'b '
key Menu
expect_said "$(printf 'Отменить действие\tCtrl+Z.')"
key Down
expect_said "$(printf 'Выделить всё\tCtrl+A.')"
key Escape
expect_said 'Текст text.'
key alt+F4
wait "$program_pid"
status=$?
program_pid=
[ "$status" -eq 0 ] || fail "Alt+F4 ended the program with exit code $status"
