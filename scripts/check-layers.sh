#!/usr/bin/env bash
# Fails when a layer includes one above it or beside it: the count and the
# loader (core/) know nothing of the text area's model, the text area, the
# open-file dialog, the window, the program or Qt; the text area's model
# (memo/) nothing of the text area, the dialog, the window, the program or
# Qt; the text area (memoarea/) nothing of the dialog, the window or the
# program; the window (ui/) nothing of the program; the open-file dialog
# (filedialog/) nothing but Qt. The build lets no library reach another's
# headers except through what it links; this also catches paths written
# relative to a file.
set -euo pipefail
cd "$(dirname "$0")/.."

# An #include of one of the folders, by name or by a path relative to a file.
includes_of() {
    local folders=$1
    printf '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([.][.]?/)*(%s)/' "$folders"
}
# Qt's headers: <QString>, <QtCore/...> and the lower-case <qglobal.h> kind.
qt='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(Q|q[a-z0-9_]*[.]h>)'

failed=0
forbid() {
    local layer=$1 what=$2 pattern=$3 found
    if found=$(grep -rnE --include='*.h' --include='*.cpp' "$pattern" "$layer"); then
        printf '%s must not include %s:\n%s\n' "$layer/" "$what" "$found" >&2
        failed=1
    fi
}

forbid core "memo/, memoarea/, filedialog/, ui/ or app/" "$(includes_of 'memo|memoarea|filedialog|ui|app')"
forbid core "Qt" "$qt"
forbid memo "memoarea/, filedialog/, ui/ or app/" "$(includes_of 'memoarea|filedialog|ui|app')"
forbid memo "Qt" "$qt"
forbid memoarea "filedialog/, ui/ or app/" "$(includes_of 'filedialog|ui|app')"
forbid ui "app/" "$(includes_of 'app')"
forbid filedialog "core/, memo/, memoarea/, ui/ or app/" "$(includes_of 'core|memo|memoarea|ui|app')"

exit "$failed"
