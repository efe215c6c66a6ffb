#!/bin/sh
# After Cancel in the open dialog Orca knows the window and the focus again.
. "$(dirname "$0")/orca_session.sh"
start_orca
start_program
open_the_dialog
key Escape
expect_said 'Form1 frame.'
expect_said 'Загрузить push button.'
key Tab
expect_said 'Подсчитать push button.'
