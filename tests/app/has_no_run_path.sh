#!/bin/sh
# Fails when the program carries a run path: an empty entry in one makes the
# loader search the folder the program is started from for its libraries.
found=$(readelf -d "$1" | grep -E '\((RPATH|RUNPATH)\)')
if [ -n "$found" ]; then
    echo "$1 has a run path: $found"
    exit 1
fi
