#!/usr/bin/env bash
# Sets up what is missing, builds the program and every test for 64-bit Windows
# with mingw-w64 against a static Qt for Windows (built once per machine by
# scripts/build-qt-windows.sh, about 5 minutes on 8 cores) and runs the tests
# under Wine: the core's, the text area model's, the window's QtTest suites
# and one start of charcount.exe on a virtual X display.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

configure_for_windows windows
build=build/windows
cmake --build --preset windows

# Wine in a prefix of its own, with one server for the whole run: ctest
# could hang otherwise. Under the C locale Wine cannot open non-ASCII names.
# A DLL that a test lacks still shows (err+module).
export LC_ALL=C.UTF-8
export WINEDEBUG=-all,err+module
start_wine_prefix wine
ctest --preset windows

# The program's resources, read back from charcount.exe: the icon, the
# version and the manifest (no elevation, Windows 10 and 11, per-monitor DPI,
# long paths, Common Controls 6), every one of them Russian.
resources=$(x86_64-w64-mingw32-windres -O rc -i "$build/charcount.exe")
grep -q '^"MAINICON" 14 ' <<<"$resources"
grep -q '^ FILEVERSION ' <<<"$resources"
grep -q '^1 24 ' <<<"$resources"
for declared in 'level=""asInvoker""' '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}' '>PerMonitorV2<' \
    '<longPathAware [^>]*>true<' 'name=""Microsoft.Windows.Common-Controls"" version=""6.0.0.0""'; do
    grep -q "$declared" <<<"$resources" || { echo "the manifest lacks $declared" >&2; exit 1; }
done
[ "$(grep '^LANGUAGE ' <<<"$resources" | sort -u)" = "LANGUAGE 25, 1" ] ||
    { echo "not every resource is Russian" >&2; exit 1; }
echo "charcount.exe holds MAINICON, the version information and the manifest, all in Russian."
