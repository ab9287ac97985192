#!/usr/bin/env bash
# Cross-builds the Windows program and its tests into build-win/ with MinGW-w64 (the program is
# build-win/src/program_windows/hoverkin.scr), with warnings as errors. Extra arguments go to cmake's
# configure step. HOVERKIN_JOBS limits the jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
# Debian ships no libpng for MinGW: it is compiled from Debian's source, fetched once.
libpng_source=$(scripts/libpng-source.sh build-win/_deps)
configure build-win -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DHOVERKIN_LIBPNG_SOURCE="$libpng_source" "$@"
build build-win
