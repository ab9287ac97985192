#!/usr/bin/env bash
# Line and branch coverage of the parsers (and of libpng) reached by the fuzzers' corpora: builds
# the fuzz targets once more with clang's source-based coverage into build-fuzz-cov/, replays each
# target's corpus (what build-fuzz/fuzz-work/<target>/ has grown, the seeds and the findings, or
# the folders given) and prints llvm-cov's summary for the files that target exercises.
#   scripts/fuzz-coverage.sh [target [corpus folder...]]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
libpng_source=$(scripts/libpng-source.sh build-fuzz/libpng)
flags="-fprofile-instr-generate -fcoverage-mapping"
# Unoptimised: counters then stay exact across libpng's longjmp error exits.
cmake -S . -B build-fuzz-cov -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DHOVERKIN_FUZZ=ON -DHOVERKIN_CORE_ONLY=ON \
  -DHOVERKIN_LIBPNG_SOURCE="$libpng_source" "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" \
  "-DCMAKE_EXE_LINKER_FLAGS=-fprofile-instr-generate" >/dev/null
if (($#)); then
  targets=$1
  shift
else
  targets=$(find fuzz -maxdepth 1 -name 'fuzz_*.cpp' -printf '%f\n' | sed 's/\.cpp$//' | sort)
fi
given=("$@")
build build-fuzz-cov --target $targets >/dev/null
llvm=$(ls -d /usr/lib/llvm-* | sort -V | tail -n1)/bin
for t in $targets; do
  corpora=("${given[@]}")
  ((${#corpora[@]})) || corpora=(build-fuzz/fuzz-work/$t fuzz/corpus/$t tests/fixtures/fuzz_findings/$t)
  dir=build-fuzz-cov/coverage/$t
  rm -rf "$dir" && mkdir -p "$dir"
  LLVM_PROFILE_FILE="$dir/%p.profraw" build-fuzz-cov/fuzz/$t -runs=0 -max_len=307200 \
    "${corpora[@]}" >"$dir/replay.log" 2>&1
  "$llvm/llvm-profdata" merge -sparse "$dir"/*.profraw -o "$dir/merged.profdata"
  case $t in
    fuzz_ico) files=(src/core/ico.cpp build-fuzz/libpng/*/png{,error,get,mem,read,rio,rtran,rutil,set,trans}.c) ;;
    fuzz_profile) files=(src/core/profile.cpp src/core/inifile.cpp) ;;
    fuzz_mountinfo) files=(src/core/mountinfo.cpp) ;;
    *) files=() ;;
  esac
  echo "== $t ($(grep -o 'INITED cov: [0-9]* ft: [0-9]*' "$dir/replay.log" | sed 's/INITED //'))"
  "$llvm/llvm-cov" report build-fuzz-cov/fuzz/$t -instr-profile="$dir/merged.profdata" \
    "${files[@]}" | sed "s|$PWD/||"
done
