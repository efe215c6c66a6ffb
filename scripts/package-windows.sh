#!/usr/bin/env bash
# Makes build/charcount-<version>-windows-x86_64.zip: charcount.exe built in
# Release against the static Qt for Windows (scripts/build-qt-windows.sh),
# stripped, with the licence texts that travel with a program linked
# statically with Qt, taken from Qt's source package when Qt was built, and a
# note on running it and on building it against another Qt.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh windows
# The "windows-release" preset finds that Qt through CHARCOUNT_QT_WINDOWS.
export CHARCOUNT_QT_WINDOWS
CHARCOUNT_QT_WINDOWS=$(bash scripts/build-qt-windows.sh)
qt=$CHARCOUNT_QT_WINDOWS

build=build/windows-release
if [ -f "$build/CMakeCache.txt" ] && ! grep -qF "$qt/" "$build/CMakeCache.txt"; then
    rm -rf "$build"
fi
cmake --preset windows-release >/dev/null
cmake --build --preset windows-release

version=$(sed -n 's/^project(charcount VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
qt_version=$(basename "$qt" | sed -n 's/^qt-\([0-9.]*\)-.*/\1/p')
name=charcount-$version-windows-x86_64
stage=$build/package/$name
rm -rf "$build/package"
mkdir -p "$stage/licences/third-party"

x86_64-w64-mingw32-strip -o "$stage/charcount.exe" "$build/charcount.exe"
# Windows reads the note in its own line ends.
sed -e "s/@VERSION@/$version/" -e "s/@QT_VERSION@/$qt_version/" -e 's/$/\r/' app/windows/README.txt.in \
    >"$stage/README.txt"

licences=$qt/share/charcount-licences
cp "$licences/LICENSES/LGPL-3.0-only.txt" "$licences/LICENSES/GPL-3.0-only.txt" "$stage/licences/"
cp "$licences/copyright" "$stage/licences/qt6-base-copyright.txt"
cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$stage/licences/mingw-w64-copyright.txt"
# What Qt Core, Qt Gui and the two plugins bundle on Windows (the others of
# Qt's source are for other systems or for modules the program lacks).
for library in zlib pcre2 libpng freetype harfbuzz-ng double-conversion \
    md4c easing tinycbor icc blake2 sha3 rfc6234 md4 md5 sha1; do
    cp -r "$licences/$library" "$stage/licences/third-party/"
done

zip=build/$name.zip
rm -f "$zip"
(cd "$build/package" && zip -qr -X "../../$name.zip" "$name")
echo "$zip: $(du -k "$zip" | cut -f1) KiB, charcount.exe $(du -k "$stage/charcount.exe" | cut -f1) KiB"
