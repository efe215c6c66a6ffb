#!/bin/sh
# Memo1's lines read whole with Up and Down.
. "$(dirname "$0")/orca_session.sh"
start_orca
start_program
type_echoed 'one two'
key Return
expect_said 'return '
type_echoed three
key Up
expect_said 'one two'
key Down
expect_said 'three'
