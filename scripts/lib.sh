# What the scripts share; each sources it after `set -euo pipefail`, and it
# moves to the top folder.
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# Builds and test runs take as many jobs as there are cores, but at most 8:
# each job holds the memory of a compiler or of a test program (several times
# that under the sanitizers), which a machine of many cores need not have for
# each. Values set in the environment are kept.
jobs=$(nproc)
[ "$jobs" -le 8 ] || jobs=8
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$jobs}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$jobs}

# configure_for_windows PRESET: sets up what is missing for a build for
# Windows (mingw-w64, Wine and the static Qt for Windows, built once per
# machine by scripts/build-qt-windows.sh), exports CHARCOUNT_QT_WINDOWS, by
# which the preset finds that Qt, and configures the preset's build folder,
# afresh when it was configured for another Qt or for none.
configure_for_windows() {
    local preset=$1 build=build/$1
    bash scripts/install-deps.sh windows
    export CHARCOUNT_QT_WINDOWS
    CHARCOUNT_QT_WINDOWS=$(bash scripts/build-qt-windows.sh)
    if [ -f "$build/CMakeCache.txt" ] && ! grep -qF "$CHARCOUNT_QT_WINDOWS/" "$build/CMakeCache.txt"; then
        rm -rf "$build"
    fi
    cmake --preset "$preset" >/dev/null
}

# start_wine_prefix NAME: Wine in a prefix of its own (NAME in its folder's
# name), made afresh and removed when the script ends, with one server kept
# up for the whole run and the prefix set up before the first program, so
# that no program waits seconds for its own. No display: what needs one
# starts a virtual one of its own.
start_wine_prefix() {
    export WINEPREFIX
    WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/charcount-$1.XXXXXX")
    unset DISPLAY WAYLAND_DISPLAY
    trap stop_wine_prefix EXIT
    wineserver -p
    wine wineboot --init </dev/null >/dev/null 2>&1
}
stop_wine_prefix() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    rm -rf "$WINEPREFIX"
}
