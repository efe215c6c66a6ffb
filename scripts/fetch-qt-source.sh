#!/usr/bin/env bash
# Unpacks Debian's source package qt6-base, of the version of the host's Qt,
# into the folder given, and prints the source folder. Through apt, with a
# source list and index of this script's own (the system's lists and apt
# settings are left as they are): apt checks the downloaded files against the
# sizes and SHA-256 sums in the signed Sources index, and dpkg-source checks
# them again against the .dsc.
#   bash scripts/fetch-qt-source.sh FOLDER
set -euo pipefail
work=$1

version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
mkdir -p "$work/apt/lists/partial" "$work/apt/archives/partial" "$work/apt/parts" "$work/src"
cat >"$work/apt/sources.list" <<'LIST'
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
LIST
apt=(apt-get -q -o Dir::Etc::SourceList="$work/apt/sources.list" -o Dir::Etc::SourceParts="$work/apt/parts"
     -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt" -o APT::Sandbox::User=root)
"${apt[@]}" update >&2
(cd "$work/src" && "${apt[@]}" source "qt6-base=$version" >&2)
upstream=${version%%+*}
upstream=${upstream%%-*}
source_dir=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name "qt6-base-$upstream*")
[ -n "$source_dir" ] || { echo "qt6-base $version: no source folder" >&2; exit 1; }
echo "$source_dir"
