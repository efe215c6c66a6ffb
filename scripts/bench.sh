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

# Start-up is timed from a real X server's events, under a window manager
# that frames the window: the desktop's own, or openbox on a virtual server.
startup=("$build/bench/startup_bench")
if [ -n "${DISPLAY:-}" ]; then
    QT_QPA_PLATFORM=xcb "${startup[@]}"
else
    runtime=$(mktemp -d)
    QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$runtime} xvfb-run -a -s "-screen 0 1024x768x24" \
        sh tests/ui/with_window_manager.sh "${startup[@]}"
    rm -rf "$runtime"
fi
