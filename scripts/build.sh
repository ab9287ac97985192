#!/usr/bin/env bash
# Configures and builds the program and its tests into build/ (the binary is build/hoverkin), with
# warnings as errors. Extra arguments go to cmake's configure step. HOVERKIN_JOBS limits the jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
build build
