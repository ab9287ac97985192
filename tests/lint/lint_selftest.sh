#!/usr/bin/env bash
# The lint checks catch what they are for, and pass what they must pass.
#
#   lint_selftest.sh <clang-format>
set -uo pipefail
clang_format=${1:?usage: lint_selftest.sh clang-format}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
expect() {  # expect pass|fail description command...
  local want=$1 what=$2
  shift 2
  if "$@" >"$work/out" 2>&1; then got=pass; else got=fail; fi
  if [ "$got" != "$want" ]; then
    echo "FAIL: $what: expected $want, got $got" >&2
    cat "$work/out" >&2
    failures=$((failures + 1))
  fi
}

# One core file per case holding one include line.
while IFS='|' read -r want line; do
  rm -rf "$work/core" && mkdir "$work/core"
  printf '%s\n#include "bitmap.h"\nint x;\n' "$line" >"$work/core/unit.cpp"
  expect "$want" "core with '$line'" bash "$here/check_core_includes.sh" "$work/core"
done <<'CASES'
fail|#include <QWidget>
fail|#include <QtCore/qglobal.h>
fail|#include <qstring.h>
fail|#include "QObject"
fail|  #  include <X11/Xlib.h>
fail|#include <X11/extensions/XShm.h>
fail|#include <xcb/xcb.h>
fail|#include <GL/glx.h>
fail|#include <windows.h>
fail|#include <Windows.h>
fail|#include <shellapi.h>
fail|#include <wayland-client.h>
fail|#include <unistd.h>
fail|#include <sys/stat.h>
fail|#include <linux/limits.h>
pass|#include <queue>
pass|#include <cstdio>
pass|#include <png.h>
pass|#include "mountinfo.h"
pass|// <X11/Xlib.h> is the edge's business
CASES
# Win32 headers belong to the core's windows/ folder alone; Qt and X11 to no folder of it.
while IFS='|' read -r want folder line; do
  rm -rf "$work/core" && mkdir -p "$work/core/$folder"
  printf '%s\nint x;\n' "$line" >"$work/core/$folder/unit.cpp"
  expect "$want" "core/$folder with '$line'" bash "$here/check_core_includes.sh" "$work/core"
done <<'CASES'
pass|windows|#include <windows.h>
fail|linux|#include <windows.h>
fail|windows|#include <X11/Xlib.h>
fail|windows/sub|#include <QWidget>
pass|linux|#include <sys/stat.h>
pass|linux|#include <unistd.h>
fail|windows|#include <dirent.h>
fail|linux|#include <wayland-client.h>
CASES
rm -rf "$work/core" && mkdir "$work/core"
expect fail "core folder without sources" bash "$here/check_core_includes.sh" "$work/core"

# The format check: a tree with no source file, a badly formatted file, a well formatted one.
mkdir -p "$work/tree/src"
cp "$here/../../.clang-format" "$work/tree/"
expect fail "format check of a tree without sources" \
  bash "$here/check_format.sh" "$clang_format" "$work/tree"
printf 'int  main( ) {return 0;}\n' >"$work/tree/src/bad.cpp"
expect fail "format check of a badly formatted file" \
  bash "$here/check_format.sh" "$clang_format" "$work/tree"
printf 'int main() {\n  return 0;\n}\n' >"$work/tree/src/bad.cpp"
expect pass "format check of a well formatted file" \
  bash "$here/check_format.sh" "$clang_format" "$work/tree"

# The manual's variables: a source reading FOO_BAR (by name, or through a constant) and a page whose
# ENVIRONMENT section does or does not name it.
page() {  # page LINE...: a manual page with these lines in its ENVIRONMENT section
  { printf '.TH T 1\n.SH ENVIRONMENT\n' && printf '%s\n' "$@" && printf '.SH FILES\n.B FOO_BAR\n'; } \
    >"$work/page.6"
}
while IFS='|' read -r want folder code entry; do
  rm -rf "$work/src" && mkdir -p "$work/src/$folder"
  printf '%s\n' "$code" >"$work/src/$folder/unit.cpp"
  page ".TP" "$entry" "What it does."
  expect "$want" "variables: '$code' in src/$folder, '$entry'" \
    bash "$here/check_man_variables.sh" "$work/src" "$work/page.6"
done <<'CASES'
pass|core|auto x = std::getenv("FOO_BAR");|.B FOO_BAR
pass|core|auto x = getenv( "FOO_BAR" );|.BR OTHER ", " FOO_BAR
pass|core|auto x = std::getenv("FOO_BAR");|.B FOO\_BAR
fail|core|auto x = std::getenv("FOO_BAR");|.B FOO_BARS
fail|core|auto x = std::getenv("FOO_BAR");|The FOO_BAR variable, not in a tag.
fail|saver|constexpr char kFooVariable[] = "FOO_BAR"; auto x = std::getenv(kFooVariable);|.B OTHER
pass|saver|constexpr char kFooVariable[] = "FOO_BAR"; auto x = std::getenv(kFooVariable);|.B FOO_BAR
fail|saver|auto x = std::getenv(kUndefined);|.B FOO_BAR
fail|core|int x;|.B FOO_BAR
CASES
# The Windows program's variables are not the Linux manual's business.
rm -rf "$work/src" && mkdir -p "$work/src/core/windows"
printf 'auto x = std::getenv("APPDATA");\n' >"$work/src/core/windows/unit.cpp"
printf 'auto x = std::getenv("FOO_BAR");\n' >"$work/src/core/unit.cpp"
page ".TP" ".B FOO_BAR" "What it does."
expect pass "variables: APPDATA read in src/core/windows only" \
  bash "$here/check_man_variables.sh" "$work/src" "$work/page.6"

[ $failures -eq 0 ] && echo "lint_selftest: all cases as expected"
exit $((failures > 0))
