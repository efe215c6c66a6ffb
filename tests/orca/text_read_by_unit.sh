#!/bin/sh
# A loaded text read as a blind user reads it: by character, by word, at the
# line's ends, selected with Shift, by page, all selected, a paste, and a
# line of a control character and code 0x98, each read as something.
. "$(dirname "$0")/orca_session.sh"
printf 'one two three\r\nfour\r\na\230b\001c\r\n' >"$work/text.txt"
start_orca
start_program
open_the_dialog
type_text "$work/text.txt"
key Return
expect_said 'Загрузить push button.'
key shift+Tab
expect_said 'Текст text.'
expect_said 'one two three.'
key Right
expect_said 'n'
key Right
expect_said 'e'
key Left
expect_said 'n'
key ctrl+Right
expect_said 'one'
key ctrl+Right
expect_said 'two'
key ctrl+Left
expect_said 'two'
key End
expect_said 'blank'
key Home
expect_said 'o'
key shift+Right
expect_said 'o'
expect_said 'selected'
key Down
expect_said 'Text unselected.'
expect_said 'four'
key Down
expect_said 'a�b␁c'
key Home
expect_said 'a'
key Right
expect_said '�'
key Right
expect_said 'b'
key Right
expect_said '␁'
key ctrl+a
expect_said 'entire document selected'
key ctrl+Home
expect_said 'one two three'
key Page_Down
expect_said 'blank'
key Page_Up
expect_said 'one two three'
key shift+ctrl+Right
expect_said 'one '
expect_said 'selected'
key ctrl+c
key ctrl+End
key ctrl+v
expect_said 'Pasted contents from clipboard.'
