#!/bin/sh
# Memo1's lines read whole with Up and Down.
. "$(dirname "$0")/orca_session.sh"
start_orca
start_program
type_text 'one two'
key Return
type_text three
expect_said 'e '
key Up
expect_said 'one two'
key Down
expect_said 'three'
