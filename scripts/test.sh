#!/usr/bin/env bash
# Sets up what is missing, builds and runs the whole test suite headless.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

bash scripts/install-deps.sh

# build/test, configured by the "test" preset of CMakePresets.json; its
# tests run offscreen.
cmake --preset test >/dev/null
cmake --build --preset test
ctest --preset test
