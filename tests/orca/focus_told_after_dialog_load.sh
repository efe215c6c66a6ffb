#!/bin/sh
# After a load through the open dialog Orca knows the window and the focus
# again: Tab says «Подсчитать», and the loaded lines are read.
. "$(dirname "$0")/orca_session.sh"
printf 'first line\r\nsecond line\r\n' >"$work/lines.txt"
start_orca
start_program
open_the_dialog
type_text "$work/lines.txt"
key Return
expect_said 'Form1 frame.'
expect_said 'Загрузить push button.'
key Tab
expect_said 'Подсчитать push button.'
key shift+Tab
expect_said 'Загрузить push button.'
key shift+Tab
expect_said 'Текст text.'
expect_said 'first line.'
key Down
expect_said 'second line'
