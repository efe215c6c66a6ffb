#!/usr/bin/env bash
# Makes build/charcount-<version>-windows-x86_64.zip: charcount.exe built in
# Release against the static Qt for Windows (scripts/build-qt-windows.sh),
# stripped, with the program's licence, the licence texts that travel with a
# program linked statically with Qt (Qt's own, and every attribution of the
# modules it links, from Qt's source package: scripts/qt-notices.sh), checked
# in the zip, and a note on running it and on building it against another Qt;
# and build/charcount-<version>-windows-x86_64.msi, an installer of the same
# files for the user alone, installed, started and uninstalled under Wine.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

configure_for_windows windows-release
qt=$CHARCOUNT_QT_WINDOWS
build=build/windows-release
cmake --build --preset windows-release

version=$(sed -n 's/^project(charcount VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
qt_version=$(basename "$qt" | sed -n 's/^qt-\([0-9.]*\)-.*/\1/p')
name=charcount-$version-windows-x86_64
stage=$build/package/$name
rm -rf "$build/package"
mkdir -p "$stage/licences/qt-attributions"

x86_64-w64-mingw32-strip -o "$stage/charcount.exe" "$build/charcount.exe"
# Windows reads the note in its own line ends.
sed -e "s/@VERSION@/$version/" -e "s/@QT_VERSION@/$qt_version/" -e 's/$/\r/' app/windows/README.txt.in \
    >"$stage/README.txt"

sed -e 's/$/\r/' LICENSE >"$stage/LICENSE.txt"
notices=$(bash scripts/qt-notices.sh)
cp "$notices/LICENSES/LGPL-3.0-only.txt" "$notices/LICENSES/GPL-3.0-only.txt" "$stage/licences/"
cp "$notices/copyright" "$stage/licences/qt6-base-copyright.txt"
cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$stage/licences/mingw-w64-copyright.txt"
# Each attribution of Qt Core, Gui and Widgets, with the licence files it
# names, at its place in Qt's source; FreeType's licence file points to its
# licence's own text.
attributions=licences/qt-attributions
(cd "$notices/src" && { python3 "$OLDPWD/scripts/qt-attributions.py" "$notices"; echo 3rdparty/freetype/docs/FTL.TXT; } |
    sort -u | xargs cp --parents -t "$OLDPWD/$stage/$attributions")

zip=build/$name.zip
rm -f "$zip"
(cd "$build/package" && zip -qr -X "../../$name.zip" "$name")
python3 scripts/qt-attributions.py "$notices" "$zip" "$name/$attributions"

# The installer, of the same files (app/windows/charcount.wxs, with a
# fragment for the notices' folders). wixl writes the database in no code
# page and leaves out of its tables every text outside ASCII: the database is
# set to Windows-1251 afterwards and the Russian texts written into it again.
msi=build/$name.msi
title='Подсчёт символов'
newer='Уже установлена более новая версия программы «Подсчёт символов».'
(cd "$stage" && find licences -type f | LC_ALL=C sort |
    wixl-heat --prefix '' --directory-ref INSTALLDIR --var var.Source --component-group Notices) \
    >"$build/package/notices.wxs"
# GLib reads the definitions in the charset that CHARSET names.
CHARSET=UTF-8 wixl -a x64 -D Name="$title" -D Newer="$newer" -D Version="$version" -D Source="$stage" \
    -D Icon=ui/icons/charcount.ico -o "$msi" app/windows/charcount.wxs "$build/package/notices.wxs"
printf '\r\n\r\n1251\t_ForceCodepage\r\n' >"$build/package/_ForceCodepage.idt"
(cd "$build/package" && msibuild "$OLDPWD/$msi" -i _ForceCodepage.idt)
msibuild "$msi" -q "UPDATE \`Property\` SET \`Value\` = '$title' WHERE \`Property\` = 'ProductName'" \
    -q "UPDATE \`Shortcut\` SET \`Name\` = '$title' WHERE \`Shortcut\` = 'StartMenuShortcut'" \
    -q "UPDATE \`LaunchCondition\` SET \`Description\` = '$newer'"
# Installed, started from its shortcut and uninstalled under Wine.
LC_ALL=C.UTF-8 sh tests/with_x_server.sh --screen 1280x1024x24 --window-manager \
    sh tests/app/installs_under_wine.sh "$msi" "$version"

echo "$zip: $(du -k "$zip" | cut -f1) KiB, charcount.exe $(du -k "$stage/charcount.exe" | cut -f1) KiB"
echo "$msi: $(du -k "$msi" | cut -f1) KiB"
