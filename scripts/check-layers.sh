#!/usr/bin/env bash
# Fails when a library's code includes the headers of a library, or of Qt,
# that its row in cmake/layers.txt does not name. The rows are what the
# libraries link (the configure step checks that), and the build lets no
# library reach another's headers except through what it links; this check
# runs before any build and also catches paths written relative to a file.
set -euo pipefail
cd "$(dirname "$0")/.."

# An #include of one of the folders, by name or by a path relative to a file.
includes_of() {
    local folders=$1
    printf '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([.][.]?/)*(%s)/' "$folders"
}
# Qt's headers: <QString>, <QtCore/...> and the lower-case <qglobal.h> kind.
qt='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(Q|q[a-z0-9_]*[.]h>)'

rows=$(grep -E '^[a-z]+:' cmake/layers.txt)
folders=$(cut -d: -f1 <<<"$rows")

failed=0
forbid() {
    local layer=$1 what=$2 pattern=$3 found
    if found=$(grep -rnE --include='*.h' --include='*.cpp' "$pattern" "$layer"); then
        printf '%s must not include %s (cmake/layers.txt):\n%s\n' "$layer/" "$what" "$found" >&2
        failed=1
    fi
}

while IFS=: read -r layer allowed; do
    forbidden=()
    for folder in $folders; do
        [ "$folder" = "$layer" ] || grep -qw -- "$folder" <<<"$allowed" || forbidden+=("$folder")
    done
    if [ "${#forbidden[@]}" -gt 0 ]; then
        list=$(IFS='|' && echo "${forbidden[*]}")
        forbid "$layer" "${list//|/\/, }/" "$(includes_of "$list")"
    fi
    grep -qw Qt <<<"$allowed" || forbid "$layer" Qt "$qt"
done <<<"$rows"

exit "$failed"
