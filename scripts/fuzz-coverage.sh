#!/usr/bin/env bash
# Line coverage of core/ and memo/ by the fuzz targets: each target is fuzzed
# for a while from its committed seeds (four workers, the sanitizer build of
# .ci/run in build/fuzz), then everything it found is run once more by a build
# instrumented for coverage (build/cov), and llvm-cov reports per file.
#
#   bash scripts/fuzz-coverage.sh [seconds per target, default 300]
#
# Installs llvm-14 (llvm-profdata-14, llvm-cov-14) beside what the build
# needs where it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
if [ "$(dpkg-query -W -f='${db:Status-Status}' llvm-14 2>/dev/null || true)" != installed ]; then
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    # Other installs may hold the package lock for a while.
    apt=(apt-get -o DPkg::Lock::Timeout=600)
    "${sudo[@]}" "${apt[@]}" update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y -q --no-install-recommends llvm-14
fi
root=$PWD
seconds=${1:-300}
fuzz=$root/build/fuzz
cov=$root/build/cov

# build/cov is the "fuzz" preset with coverage in place of the sanitizers.
cmake --preset fuzz >/dev/null
cmake --preset fuzz -B "$cov" \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link -fprofile-instr-generate -fcoverage-mapping" >/dev/null
cmake --build --preset fuzz
cmake --build "$cov" --target core_fuzz memo_fuzz

declare -A seeds=([core_fuzz]=tests/fuzz/corpus [memo_fuzz]=tests/fuzz/memo_corpus)
for target in core_fuzz memo_fuzz; do
    found=$cov/$target-found
    rm -rf "$found" "$cov/$target-logs" "$cov/$target.profraw"
    mkdir -p "$found" "$cov/$target-logs"
    # The workers write their logs to the current folder.
    (cd "$cov/$target-logs" && "$fuzz/tests/fuzz/$target" -max_total_time="$seconds" -jobs=4 -workers=4 \
        -artifact_prefix="$cov/$target-" "$found" "$root/${seeds[$target]}" >/dev/null 2>&1) ||
        { tail -n 30 "$cov/$target-logs"/fuzz-*.log; exit 1; }
    grep -h -o 'exec/s: [0-9]*' "$cov/$target-logs"/fuzz-*.log | tail -n 4 | sed "s/^/$target /"
    LLVM_PROFILE_FILE="$cov/$target.profraw" "$cov/tests/fuzz/$target" -runs=0 "$found" "${seeds[$target]}" \
        >/dev/null 2>&1
done

llvm-profdata-14 merge -sparse "$cov"/core_fuzz.profraw "$cov"/memo_fuzz.profraw -o "$cov/fuzz.profdata"
# The libraries' objects too, so that files neither target links show, at 0%.
objects=()
while IFS= read -r object; do objects+=(-object "$object"); done < <(find "$cov/core" "$cov/memo" -name '*.o' | sort)
for part in core memo; do
    llvm-cov-14 report "$cov/tests/fuzz/core_fuzz" -object "$cov/tests/fuzz/memo_fuzz" "${objects[@]}" \
        -instr-profile="$cov/fuzz.profdata" "$root/$part" 2>/dev/null
done
