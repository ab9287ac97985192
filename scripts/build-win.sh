#!/usr/bin/env bash
# Cross-builds the Windows program and its tests into build-win/ with MinGW-w64 (the program is
# build-win/src/win32/hoverkin.scr). Extra arguments go to cmake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/fetch-libpng.sh "$PWD/build-win/_deps"
png=$(compgen -G "$PWD/build-win/_deps/libpng1.6-*/png.h" | head -n1)
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-win -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DHOVERKIN_LIBPNG_SOURCE="$(dirname "$png")" \
  "${launcher[@]}" "$@" >/dev/null
cmake --build build-win
