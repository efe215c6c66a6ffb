#!/usr/bin/env bash
# Sets up what is missing, builds the program in Release and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=build/release
cmake --preset release >/dev/null
cmake --build --preset release --target charcount

program="$build/app/charcount"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found; to run it on a virtual one: xvfb-run -a $program"
    exit 1
fi
exec "$program"
