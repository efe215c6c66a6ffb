#!/usr/bin/env bash
# Gathers, once per machine, the notices that a program linked statically
# with the host's Qt carries, from Debian's source package qt6-base (through
# scripts/fetch-qt-source.sh), and prints the folder that holds them:
#   ${XDG_CACHE_HOME:-~/.cache}/charcount/qt6-base-<Debian version>-notices
# It holds Qt's LICENSES/, Debian's copyright file, and below src/ every
# qt_attribution.json of Qt's source with the licence files it names;
# scripts/package-windows.sh takes those of the modules the program links.
set -euo pipefail
cd "$(dirname "$0")/.."

cache=${XDG_CACHE_HOME:-$HOME/.cache}/charcount
notices=$cache/qt6-base-$(dpkg-query -W -f='${Version}' qt6-base-dev)-notices
if [ -d "$notices" ]; then
    echo "$notices"
    exit 0
fi

mkdir -p "$cache"
work=$(mktemp -d "$cache/.qt-notices.XXXXXX")
trap 'rm -rf "$work"' EXIT
source_dir=$(bash scripts/fetch-qt-source.sh "$work")
staging=$work/notices
mkdir -p "$staging/src"
cp -r "$source_dir/LICENSES" "$source_dir/debian/copyright" "$staging/"
(
    cd "$source_dir/src"
    find . -name qt_attribution.json -printf '%P\n' | while read -r attribution; do
        folder=$(dirname "$attribution")
        cp --parents "$attribution" "$staging/src/"
        # A licence file may be named from another folder (../../3rdparty/...).
        sed -n 's/.*"LicenseFiles\{0,1\}": *\[\{0,1\} *"\([^]]*\)".*/\1/p' "$attribution" |
            sed 's/", *"/\n/g' | while read -r file; do
                cp --parents "$(realpath --relative-to=. "$folder/$file")" "$staging/src/"
            done
    done
    # FreeType's licence file points to its licence's own text.
    cp --parents 3rdparty/freetype/docs/FTL.TXT "$staging/src/"
)
mv -T "$staging" "$notices"
echo "$notices"
