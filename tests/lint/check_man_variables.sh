#!/usr/bin/env bash
# The manual page documents every environment variable the Linux program reads: each name passed
# to getenv (as a literal, or as a k... constant defined with one) in the sources outside the
# Windows folders must be named in a bold tag of the page's ENVIRONMENT section (a ".B" or ".BR"
# line: ".B NAME", ".BR NAME ", " OTHER").
#
#   check_man_variables.sh <src folder> <manual page template>
set -euo pipefail
src=${1:?usage: check_man_variables.sh src-folder man-page}
page=${2:?usage: check_man_variables.sh src-folder man-page}

mapfile -t sources < <(find "$src" -type f \( -name '*.cpp' -o -name '*.h' \) \
  -not -path '*/windows/*' -not -path '*/program_windows/*' | sort)
if [ ${#sources[@]} -eq 0 ]; then
  echo "check_man_variables: no source file in $src" >&2
  exit 1
fi
names=$(grep -ohP '\bgetenv\(\s*"\K[A-Za-z_][A-Za-z0-9_]*(?="\s*\))' "${sources[@]}" || true)
# A constant: its definition's first string literal is the name.
for constant in $(grep -ohP '\bgetenv\(\s*\K[kK][A-Za-z0-9_]*(?=\s*\))' "${sources[@]}" | sort -u); do
  name=$(grep -ohP "\\b$constant\\b[^;(]*?[={]\\s*\"\\K[A-Za-z_][A-Za-z0-9_]*(?=\")" "${sources[@]}" |
    head -n 1)
  if [ -z "$name" ]; then
    echo "check_man_variables: getenv($constant): no definition of $constant with a name" >&2
    exit 1
  fi
  names+=$'\n'$name
done
names=$(sort -u <<<"$names" | sed '/^$/d')
[ -n "$names" ] || { echo "check_man_variables: no getenv in $src" >&2; exit 1; }

environment=$(sed -n '/^\.SH ENVIRONMENT/,/^\.SH /p' "$page")
[ -n "$environment" ] || { echo "check_man_variables: $page has no ENVIRONMENT section" >&2; exit 1; }
missing=()
for name in $names; do
  # troff may write the name's underscores as "\_".
  grep -qP "^\\.BR? (.* )?\"?${name//_/(\\\\)?_}\"?( |$)" <<<"$environment" || missing+=("$name")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "check_man_variables: the program reads, and $page's ENVIRONMENT section does not" \
    "document: ${missing[*]}" >&2
  exit 1
fi
echo "check_man_variables: $(wc -w <<<"$names") variables, each documented"
