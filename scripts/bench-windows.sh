#!/usr/bin/env bash
# Builds the benchmarks of the core and the text area's model for 64-bit
# Windows (build/windows-bench, Release, mingw-w64 alone: they link no Qt) and
# runs them under Wine, each against its baselines measured under Wine in the
# same run. Arguments go to every benchmark: `--case NAME` runs only the
# cases of that name.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

bash scripts/install-deps.sh windows
cmake --preset windows-bench >/dev/null
cmake --build --preset windows-bench

# Wine in a prefix of its own. The benchmarks' files go to the prefix's
# temporary folder, on the same disk as /tmp.
export WINEDEBUG=-all
start_wine_prefix wine-bench

for b in count_bench load_bench memo_bench; do
    wine "build/windows-bench/bench/$b.exe" "$@"
done
