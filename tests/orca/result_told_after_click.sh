#!/bin/sh
# A mouse click on «Подсчитать» makes Orca say the result line.
. "$(dirname "$0")/orca_session.sh"
start_orca
start_program
type_text 'oo'
type_character o
set -- $(atspi centre 'Подсчитать')
xdotool mousemove "$1" "$2" click 1
expect_said 'notification текст содержит 2 символов o.'
