#!/usr/bin/env bash
# Fails when a line of C++ changed since a base commit is not in the house
# format of .clang-format; prints what clang-format-14 would make of it.
#
#   bash scripts/check-format.sh [base]
#
# The base defaults to the parent of HEAD, so that CI holds each commit to the
# format. Only the changed lines are checked (the working tree's, against the
# base): older code was written before the format was, and reformatting it
# whole would touch every file at once. A first commit, with no parent, is
# all new: every C++ file in it is checked whole. A shallow clone of one
# commit fetches its parent, or says it cannot check.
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
            echo "check-format: a shallow clone without its parent commit: the changed lines cannot be told; not checked"
            exit 0
        fi
    fi
fi

sources=('*.cpp' '*.h')
failed=0
if [ -z "$base" ]; then
    while IFS= read -r file; do
        clang-format-14 --dry-run --Werror "$file" || failed=1
    done < <(git ls-files -- "${sources[@]}")
else
    while IFS= read -r file; do
        # The added lines' ranges, from the hunk headers "@@ -a,b +start,count @@".
        lines=()
        while IFS= read -r range; do
            lines+=("--lines=$range")
        done < <(git diff -U0 --no-color "$base" -- "$file" |
            sed -n 's/^@@ -[0-9,]* +\([0-9]*\)\(,\([0-9]*\)\)\{0,1\} @@.*/\1 \3/p' |
            awk '$2 == "" { $2 = 1 } $2 > 0 { print $1 ":" $1 + $2 - 1 }')
        [ "${#lines[@]}" -eq 0 ] || clang-format-14 --dry-run --Werror "${lines[@]}" "$file" || failed=1
    done < <(git diff --name-only --diff-filter=ACMR "$base" -- "${sources[@]}")
fi
if [ "$failed" -ne 0 ]; then
    echo "check-format: the lines above are not in the house format; clang-format-14 -i --lines=FROM:TO FILE fixes them" >&2
    exit 1
fi
echo "check-format: the changed C++ lines keep the house format${base:+ (against $base)}"
