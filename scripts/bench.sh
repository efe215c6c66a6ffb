#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them; each prints its figures and
# its ratios against a baseline measured in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=build/bench
cmake --preset bench >/dev/null
cmake --build --preset bench

export QT_QPA_PLATFORM=offscreen
for b in count_bench load_bench memo_bench window_bench accessible_bench; do
    "$build/bench/$b" "$@"
done

# The primary selection and the clipboard exist only on an X server: a
# virtual one where there is no display. held_bench measures what the
# primary selection holds there too.
for b in selection_bench held_bench; do
    if [ -n "${DISPLAY:-}" ]; then
        QT_QPA_PLATFORM=xcb "$build/bench/$b"
    else
        QT_QPA_PLATFORM=xcb xvfb-run -a "$build/bench/$b"
    fi
done
