#!/bin/sh
# After a count, Orca's review of the window reaches the result line in the
# label below the row of the buttons and the input field, whose text stands
# on the buttons' line.
. "$(dirname "$0")/orca_session.sh"
start_orca
start_program
type_text 'oo'
type_character_and_go_to_count o
key space
expect_said 'notification текст содержит 2 символов o.'
key KP_Up
expect_said 'Загрузить Подсчитать o'
key KP_Page_Up
expect_said 'текст содержит 2 символов o'
