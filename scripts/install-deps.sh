#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need; with
# the argument "windows", also those of the Windows build and its tests under
# Wine. Costs one dpkg-query when everything is already there.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    libgtest-dev
    clang libclang-rt-14-dev clang-format-14
    qt6-base-dev qt6-base-dev-tools qt6-base-private-dev qt6-translations-l10n
    fontconfig fonts-dejavu-core
    xvfb xauth x11-utils openbox at-spi2-core dbus-daemon dbus-bin
    xdotool xclip imagemagick
    desktop-file-utils appstream dpkg-dev file lintian reuse
)
if [ "${1:-}" = windows ]; then
    # The posix thread model: GoogleTest needs std::mutex, which the win32
    # model lacks. GoogleTest is built from its sources for Windows.
    packages+=(g++-mingw-w64-x86-64-posix googletest wine wine64 fonts-wine xclip zip wixl msitools)
fi

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$status" = installed ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
# Other installs may hold the package lock for a while.
apt=(apt-get -o DPkg::Lock::Timeout=600)
"${sudo[@]}" "${apt[@]}" update -q
"${sudo[@]}" "${apt[@]}" install -y -q --no-install-recommends "${missing[@]}"
