#!/usr/bin/env bash
# Builds the program in Release and makes its Debian package with CPack,
# then checks what the package holds: lintian finds no error and no warning,
# the desktop entry and the metainfo pass their validators, the metainfo
# names that entry, and the icon is there in every size. Prints the
# package's path, its dependencies and its installed size.
#
#   bash scripts/package.sh
#   sudo apt-get install ./build/package/charcount_<version>_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=build/release
cmake --preset release >/dev/null
cmake --build --preset release

out=build/package
rm -rf "$out"
cpack --config "$build/CPackConfig.cmake" -B "$out"
deb=$(echo "$out"/charcount_*.deb)

# Debian's own checks of a package, every tag shown with its explanation.
lintian --info --display-level '>=pedantic' --fail-on error,warning "$deb"

tree="$out/contents"
dpkg-deb -x "$deb" "$tree"
share="$tree/usr/share"
id=$(basename "$share"/applications/*.desktop .desktop)
# desktop-file-validate prints warnings but exits 0 after them.
desktop-file-validate "$share/applications/$id.desktop" | { ! grep .; }
appstreamcli validate --no-net --strict "$share/metainfo/$id.metainfo.xml"
# The tree check finds the desktop entry that the metainfo names.
appstreamcli validate-tree --no-net --strict "$tree"
for size in 32 48 64 128; do
    icon="$share/icons/hicolor/${size}x$size/apps/$id.png"
    [ -f "$icon" ] || { echo "package.sh: no ${size}x$size icon" >&2; exit 1; }
done

echo "$deb"
dpkg-deb -f "$deb" Depends Installed-Size
