#!/usr/bin/env bash
# The whole-drive icon search against find(1) on the same tree of about 100 000 entries, both
# with a warm cache: prints each time and the ratio ScanTree / find (1.0 or less: no slower).
#   bench/scan_vs_find.sh [BUILD_DIR] [TREE_PARENT]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
parent=${2:-${TMPDIR:-/tmp}}
runs=${RUNS:-15}
# shellcheck source=scripts/common.sh
source scripts/common.sh

if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DHOVERKIN_CORE_ONLY=ON >/dev/null
fi
build "$build" --target bench_scan >/dev/null
bench="$build/bench/bench_scan"

tree=$(mktemp -d "$parent/scan_vs_find.XXXXXX")
trap 'rm -rf "$tree"' EXIT
"$bench" --make-tree="$tree/wide"
entries=$(find "$tree/wide" -mindepth 1 | wc -l)
icons=$(find "$tree/wide" -name '*ico' | wc -l)

# find: the best of $runs runs, after two warming ones.
find "$tree/wide" -name '*ico' >/dev/null
find "$tree/wide" -name '*ico' >/dev/null
best_find=
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  find "$tree/wide" -name '*ico' >/dev/null
  took=$(( $(date +%s%N) - start ))
  if [ -z "$best_find" ] || [ "$took" -lt "$best_find" ]; then best_find=$took; fi
done

# ScanTree: the best of $runs repetitions (Google Benchmark warms up first).
best_scan=$(HOVERKIN_SCAN_ROOT="$tree/wide" "$bench" --benchmark_filter=BM_ScanTreeWide \
  --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=false \
  --benchmark_format=csv 2>/dev/null |
  awk -F, '/^"BM_ScanTreeWide",/ {print $3}' | sort -g | head -1)
# real_time is reported in milliseconds.
best_scan_ns=$(awk -v ms="$best_scan" 'BEGIN {printf "%d", ms * 1e6}')

awk -v e="$entries" -v i="$icons" -v f="$best_find" -v s="$best_scan_ns" 'BEGIN {
  printf "tree: %d entries, %d named like icons\n", e, i
  printf "find -name *ico: %.1f ms\n", f / 1e6
  printf "ScanTree:        %.1f ms\n", s / 1e6
  printf "ratio ScanTree/find: %.2f\n", s / f
}'
