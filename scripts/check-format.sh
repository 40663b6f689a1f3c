#!/usr/bin/env bash
# Fails when a tracked C or C++ file is not laid out as .clang-format says,
# naming the first difference in each such file, and prints the one command
# that lays out the whole tree.
set -euo pipefail
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format-16}
patterns=('*.c' '*.cc' '*.cpp' '*.h' '*.hpp')

mapfile -d '' files < <(git ls-files -z -- "${patterns[@]}")
if ! printf '%s\0' "${files[@]}" | xargs -0 -n 20 -P "$(nproc)" "$format" --dry-run -Werror --ferror-limit=1; then
  echo "Formatting differs from .clang-format; to fix, run in the project's folder:" >&2
  echo "  git ls-files -z -- ${patterns[*]@Q} | xargs -0 $format -i" >&2
  exit 1
fi
echo "Formatting: all ${#files[@]} C and C++ files follow .clang-format"
