#!/usr/bin/env bash
# Sets up what is missing, builds the program in Release and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCHARCOUNT_BUILD_TESTS=OFF -DCHARCOUNT_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target charcount

program="$build/app/charcount"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found; to run it on a virtual one: xvfb-run -a $program"
    exit 1
fi
exec "$program"
