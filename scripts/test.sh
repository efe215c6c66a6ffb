#!/usr/bin/env bash
# Sets up what is missing, builds and runs the whole test suite headless.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

# build/test, configured by the "test" preset of CMakePresets.json; its
# tests run offscreen.
cmake --preset test >/dev/null
cmake --build --preset test
ctest --preset test -j "$(nproc)"
