#!/usr/bin/env bash
# Builds the benchmarks of the core and the text area's model for 64-bit
# Windows (build/windows-bench, Release, mingw-w64 alone: they link no Qt) and
# runs them under Wine, each against its baselines measured under Wine in the
# same run. Arguments go to every benchmark: `--case NAME` runs only the
# cases of that name.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh windows
cmake --preset windows-bench >/dev/null
cmake --build --preset windows-bench

# Wine in a prefix of its own, made afresh and removed afterwards, with one
# server kept up for the whole run. The benchmarks' files go to the prefix's
# temporary folder, on the same disk as /tmp.
export WINEDEBUG=-all
export WINEPREFIX
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/charcount-wine-bench.XXXXXX")
unset DISPLAY WAYLAND_DISPLAY
stop_wine() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    rm -rf "$WINEPREFIX"
}
trap stop_wine EXIT
wineserver -p
wine wineboot --init </dev/null >/dev/null 2>&1

for b in count_bench load_bench memo_bench; do
    wine "build/windows-bench/bench/$b.exe" "$@"
done
