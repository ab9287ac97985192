#!/usr/bin/env bash
# Every C and C++ source file of the tree keeps the repository's .clang-format. Looks at the files
# on disk (no git needed) and fails when it finds none: a check of nothing is no check.
#
#   check_format.sh <clang-format> <source tree>
set -euo pipefail
clang_format=${1:?usage: check_format.sh clang-format source-tree}
cd "${2:?usage: check_format.sh clang-format source-tree}"

files=()
for folder in src tests bench fuzz resources; do
  [ -d "$folder" ] || continue
  while IFS= read -r -d '' file; do files+=("$file"); done < <(
    find "$folder" -type f \( -name '*.cpp' -o -name '*.cc' -o -name '*.c' -o -name '*.h' \
      -o -name '*.hpp' \) -print0 | sort -z)
done
if [ ${#files[@]} -eq 0 ]; then
  echo "check_format: no C or C++ source file found below $PWD" >&2
  exit 1
fi
"$clang_format" --dry-run -Werror "${files[@]}"
echo "check_format: ${#files[@]} files keep .clang-format"
