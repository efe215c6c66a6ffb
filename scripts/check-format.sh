#!/usr/bin/env bash
# Fails when a C++ file changed since a base commit is not in the house format
# of .clang-format; prints what clang-format-14 would make of it.
#
#   bash scripts/check-format.sh [base]
#
# The base defaults to the parent of HEAD, so that CI holds each commit to the
# format. Every C++ file changed since the base (in the working tree) is
# checked whole: the whole tree is in the format, so a changed file must stay
# in it. A first commit, with no parent, is checked whole. A shallow clone of
# one commit fetches its parent, or says it cannot check.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

base=${1:-}
if [ -z "$base" ]; then
    if git rev-parse -q --verify HEAD~1 >/dev/null; then
        base=HEAD~1
    elif [ "$(git rev-parse --is-shallow-repository)" = true ]; then
        # A clone of one commit: its parent is fetched when it can be; else
        # there is nothing to compare with, which is said, not failed.
        if git fetch -q --deepen=1 2>/dev/null && git rev-parse -q --verify HEAD~1 >/dev/null; then
            base=HEAD~1
        else
            echo "check-format: a shallow clone without its parent commit: the changed files cannot be told; not checked"
            exit 0
        fi
    fi
fi

sources=('*.cpp' '*.h')
if [ -z "$base" ]; then
    files=$(git ls-files -- "${sources[@]}")
else
    files=$(git diff --name-only --diff-filter=ACMR "$base" -- "${sources[@]}")
fi
failed=0
while IFS= read -r file; do
    [ -z "$file" ] || clang-format-14 --dry-run --Werror "$file" || failed=1
done <<<"$files"
if [ "$failed" -ne 0 ]; then
    echo "check-format: the files above are not in the house format; clang-format-14 -i FILE fixes them" >&2
    exit 1
fi
echo "check-format: the changed C++ files keep the house format${base:+ (against $base)}"
