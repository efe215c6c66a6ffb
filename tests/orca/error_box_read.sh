#!/bin/sh
# A file that cannot be opened: Orca reads the error box, and after OK it is
# back in the window.
. "$(dirname "$0")/orca_session.sh"
start_orca
start_program
open_the_dialog
type_text "$work/missing.txt"
key Return
expect_said 'alert charcount.'
expect_said "Cannot open file \"$work/missing.txt\". No such file or directory."
expect_said 'OK push button.'
key Return
expect_said 'Загрузить push button.'
key Tab
expect_said 'Подсчитать push button.'
