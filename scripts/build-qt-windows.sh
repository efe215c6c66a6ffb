#!/usr/bin/env bash
# Builds, once per machine, the static Qt for 64-bit Windows that charcount.exe
# and its Windows tests link with, from Debian's own source package of the
# host's Qt, with Debian's host tools (moc, uic, rcc) and the mingw-w64
# compiler, and prints the folder it is installed in:
#   ${XDG_CACHE_HOME:-~/.cache}/charcount/qt-<version>-mingw-static-<hash>
# The hash covers the configure options and the toolchain file, so a change to
# either builds a Qt of its own beside the old one. The build goes to a
# temporary folder that is renamed into place only when complete: an
# interrupted build is never taken for a cached one.
# CHARCOUNT_QT_JOBS sets the build's parallel jobs (default: every processor).
set -euo pipefail
cd "$(dirname "$0")/.."

version=6.4.2
toolchain=$PWD/cmake/mingw-w64-x86_64.cmake

# What the program needs of Qt: Core, Gui, Widgets and Test, the windows and
# offscreen platforms, the Windows style. Left out: what it never uses, and
# what the source package has removed. Qt 6.4's Gui builds its DirectWrite
# font database only with Direct2D, which the windows platform then lacks at
# link time unless DirectWrite 3 is off as well; GDI draws the text either way.
options=(
    -release -static -feature-relocatable -qt-host-path /usr
    -nomake examples -nomake tests -feature-testlib
    -no-dbus -no-opengl -no-direct2d -no-feature-directwrite3
    -no-feature-sql -no-feature-network -no-feature-concurrent -no-feature-xml
    -no-feature-printsupport -no-feature-tabletevent -no-feature-vulkan
    -no-gif -no-ico -no-libjpeg -no-icu
    -qt-zlib -qt-pcre -qt-libpng -qt-freetype -qt-harfbuzz -qt-doubleconversion
)
hash=$( (printf '%s\n' "$version" "${options[@]}"; cat "$toolchain") | sha256sum | cut -c1-12)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/charcount
prefix=$cache/qt-$version-mingw-static-$hash

if [ -f "$prefix/lib/cmake/Qt6/qt.toolchain.cmake" ]; then
    echo "$prefix"
    exit 0
fi

mkdir -p "$cache"
work=$(mktemp -d "$cache/.qt-build.XXXXXX")
trap 'rm -rf "$work"' EXIT
started=$(date +%s)

# The source package of the host's Qt, checked by apt and dpkg-source.
source_dir=$(bash scripts/fetch-qt-source.sh "$work")

# Configured for the final prefix (relocatable, so the files may move) and
# installed into the temporary one.
staging=$work/install
mkdir -p "$work/build"
(cd "$work/build" && "$source_dir/configure" -prefix "$prefix" "${options[@]}" -- -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake) >&2
cmake --build "$work/build" --parallel "${CHARCOUNT_QT_JOBS:-$(nproc)}" >&2
cmake --install "$work/build" --prefix "$staging" >/dev/null
mv -T "$staging" "$prefix"
echo "Qt $version for Windows built in $(( $(date +%s) - started )) s: $prefix" >&2
echo "$prefix"
