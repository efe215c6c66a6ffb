#!/bin/sh
# Runs a Windows program under Wine on the current display, in a Wine prefix
# of its own made for that display (Wine's desktop draws on the display of
# the first program started in a prefix, and the other tests run without
# any), and exits with its exit code.
#   in_wine_prefix_of_its_own.sh PROGRAM [ARGUMENT...]
set -u
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/charcount-display.XXXXXX")
export WINEPREFIX
export WINEDLLOVERRIDES='mscoree,mshtml='
cleanup() {
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
wine wineboot --init </dev/null >/dev/null 2>&1
wine "$@"
