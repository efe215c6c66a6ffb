#!/usr/bin/env bash
# Sets up what is missing, builds the core and its tests for 64-bit Windows
# with mingw-w64 and runs them under Wine; then compiles the window's sources
# for Windows against the installed Qt 6 headers (syntax only: there is no Qt
# for Windows here to link with) and checks the program's Windows resources.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh windows

build=build/windows
cmake -S . -B "$build" -G Ninja --toolchain cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCHARCOUNT_BUILD_WINDOW=OFF -DCHARCOUNT_BUILD_BENCH=OFF \
    -DCHARCOUNT_GOOGLETEST_SOURCE=/usr/src/googletest >/dev/null
cmake --build "$build"

# Wine in a prefix of its own, made afresh and removed afterwards. Under the C
# locale Wine cannot open non-ASCII names. One server kept up for the whole
# run, and the prefix set up before the first test: otherwise every test
# would wait seconds for its own, and ctest could hang. A DLL that a test
# lacks still shows (err+module).
export LC_ALL=C.UTF-8
export WINEDEBUG=-all,err+module
export WINEPREFIX
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/charcount-wine.XXXXXX")
unset DISPLAY WAYLAND_DISPLAY
stop_wine() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    rm -rf "$WINEPREFIX"
}
trap stop_wine EXIT
wineserver -p
wine wineboot --init </dev/null >/dev/null 2>&1
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

# The window's sources, as their library compiles them, for Windows.
qt_headers=$(qmake6 -query QT_INSTALL_HEADERS)
generated="$build/window-sources"
mkdir -p "$generated"
uic="$(qmake6 -query QT_HOST_LIBEXECS)/uic"
for form in ui/*.ui; do
    "$uic" "$form" -o "$generated/ui_$(basename "$form" .ui).h"
done
# The definitions charcount_ui's CMake gives it.
app_id=$(sed -n 's/^set(CHARCOUNT_APP_ID \(.*\))$/\1/p' CMakeLists.txt)
find ui memoarea app -name '*.cpp' -print0 | xargs -0 -n 1 -P "$(nproc)" \
    x86_64-w64-mingw32-g++-posix -std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic -Wshadow \
    -DUNICODE -D_UNICODE -DQT_NO_CAST_FROM_ASCII -DQT_NO_CAST_TO_ASCII -DQT_CORE_LIB -DQT_GUI_LIB -DQT_WIDGETS_LIB \
    -DCHARCOUNT_APP_ID="\"$app_id\"" -I. -Iui -I"$generated" -isystem "$qt_headers" -isystem "$qt_headers/QtCore" -isystem "$qt_headers/QtGui" \
    -isystem "$qt_headers/QtWidgets"
echo "The window's sources compile for Windows."

# windres built the resources with the core; they hold the icon and the
# version.
compiled=$(find "$build/app/resources" -name 'charcount.rc.*' ! -name '*.d')
resources=$(x86_64-w64-mingw32-windres -J coff -O rc -i "$compiled")
grep -q '^"MAINICON" 14 ' <<<"$resources"
grep -q '^ FILEVERSION ' <<<"$resources"
echo "The Windows resources hold MAINICON and the version information."
