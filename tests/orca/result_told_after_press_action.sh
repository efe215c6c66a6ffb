#!/bin/sh
# The press action of «Подсчитать», done through the accessibility bus while
# the focus stays in the input field, makes Orca say the result line.
. "$(dirname "$0")/orca_session.sh"
start_orca
start_program
type_text 'ooo'
type_character o
atspi press 'Подсчитать'
expect_said 'notification текст содержит 3 символов o.'
