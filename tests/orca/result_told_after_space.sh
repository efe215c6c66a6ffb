#!/bin/sh
# Space on the focused «Подсчитать» makes Orca say the result line once, and
# again once at the next press, though the line is the same.
. "$(dirname "$0")/orca_session.sh"
start_orca
start_program
type_text 'xox'
type_character_and_go_to_count o
before=$mark
key space
expect_said 'notification текст содержит 1 символов o.'
key space
expect_said 'notification текст содержит 1 символов o.'
key Tab
expect_said 'Символ text.'
said=$(times_said 'notification текст содержит 1 символов o.' "$before" "$mark")
[ "$said" -eq 2 ] || fail "two presses told the result $said times"
