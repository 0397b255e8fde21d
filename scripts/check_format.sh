#!/usr/bin/env bash
# Fails when a C++ file of the project deviates from .clang-format; prints the files and
# how to mend them. Usage: check_format.sh [SOURCE_DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
mapfile -t files < <(find src tests bench fuzz -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
deviating=()
for f in "${files[@]}"; do
    clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || deviating+=("$f")
done
if [ ${#deviating[@]} -gt 0 ]; then
    printf '%s\n' "${deviating[@]}"
    echo "${#deviating[@]} file(s) deviate from .clang-format: run clang-format -i on them" \
        "(or git clang-format on your changes)"
    exit 1
fi
echo "format: ${#files[@]} files follow .clang-format"
