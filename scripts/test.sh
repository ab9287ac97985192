#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: all tests on the normal build (the
# end-to-end ones each start their own Xvfb), the core tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, the fuzz targets for a bounded time, and the Windows build under Wine
# (its core tests, then the program itself on an Xvfb of its own). Two trees are built for their
# compilers' warnings alone, not tested: the program at Release with GCC (its tests are GCC's
# already, in build/) and the whole tree with clang. A warning of either compiler fails.
# HOVERKIN_JOBS limits how many jobs every build and test run uses (default: all processors).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
source scripts/common.sh
jobs=$HOVERKIN_JOBS

scripts/build.sh
configure build-release -DCMAKE_BUILD_TYPE=Release -DHOVERKIN_TESTS=OFF
build build-release
configure build-clang -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++
build build-clang
configure build-asan -DCMAKE_BUILD_TYPE=Debug -DHOVERKIN_SANITIZE=ON -DHOVERKIN_CORE_ONLY=ON
build build-asan --target core_tests
# The fuzz build compiles libpng from Debian's source with the same instrumentation (fetched once
# into the build tree).
libpng_source=$(scripts/libpng-source.sh build-fuzz/libpng)
configure build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DHOVERKIN_FUZZ=ON -DHOVERKIN_CORE_ONLY=ON \
  -DHOVERKIN_LIBPNG_SOURCE="$libpng_source"
fuzzers=$(find fuzz -maxdepth 1 -name 'fuzz_*.cpp' -printf '%f\n' | sed 's/\.cpp$//')
[ -z "$fuzzers" ] || build build-fuzz --target $fuzzers

status=0
echo "== core tests under ASan/UBSan"
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-asan -L core --output-on-failure -j "$jobs" || status=1
as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null &&
  as_nobody test -x build-asan/tests/core_tests 2>/dev/null; then
  # Permissions do not stop root: the read-only cases run again as an ordinary user (where that
  # user can reach the build at all).
  echo "== read-only settings files, as user nobody"
  as_nobody build-asan/tests/core_tests --gtest_filter='*ReadOnly*' || status=1
fi
if [ -n "$fuzzers" ]; then
  echo "== fuzz targets"
  touch build-fuzz/fuzz-findings/.start
  if ! ctest --test-dir build-fuzz -L fuzz --output-on-failure -j "$jobs"; then
    status=1
    # Keep a finding as a regression case: copy it to tests/fixtures/fuzz_findings/<target>/.
    echo "Inputs the fuzzers found in this run (each target stops at its first):"
    find "$PWD/build-fuzz/fuzz-findings" -type f -newer build-fuzz/fuzz-findings/.start \
      -printf '  %p\n'
  fi
fi
echo "== all tests"
ctest --test-dir build --output-on-failure -j "$jobs" || status=1

echo "== Windows build under Wine"
scripts/build-win.sh
# One Wine prefix per test run, inside the build folder.
export WINEPREFIX=$PWD/build-win/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$WINEPREFIX"
wineboot -i >/dev/null 2>&1 || true
ctest --test-dir build-win --output-on-failure || status=1
echo "== Windows program under Wine"
HK_SCR=$PWD/build-win/src/program_windows/hoverkin.scr HK_PREVIEWHOST=$PWD/build-win/tests/windows/previewhost.exe \
  HK_XPROBE=$PWD/build/tests/e2e/xprobe HK_ARTIFACTS=$PWD/build-win \
  bash tests/windows/e2e.sh || status=1
wineserver -k 2>/dev/null || true
exit $status
