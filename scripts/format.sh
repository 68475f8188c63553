#!/usr/bin/env bash
# Checks (--check, the default) or rewrites (--fix) every C++ file of the
# repository against .clang-format with clang-format 14.
#   bash scripts/format.sh [--check|--fix]
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:---check}
formatter=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$formatter" ]; then
    echo "format.sh: clang-format 14 is not installed (bash scripts/install-deps.sh)" >&2
    exit 2
fi
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
else
    mapfile -t files < <(find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
existing=()
for f in "${files[@]}"; do
    [ -f "$f" ] && existing+=("$f")
done
case "$mode" in
--fix) "$formatter" -i --style=file "${existing[@]}" ;;
--check)
    if ! "$formatter" --dry-run --Werror --style=file "${existing[@]}"; then
        echo "format.sh: the files above differ from .clang-format; run: bash scripts/format.sh --fix" >&2
        exit 1
    fi
    ;;
*)
    echo "usage: bash scripts/format.sh [--check|--fix]" >&2
    exit 2
    ;;
esac
