#!/usr/bin/env bash
# The whole-drive icon search against find(1), both with a warm cache:
#  1. ScanTree alone on a tree of about 100 000 entries: each time and the ratio ScanTree / find
#     (1.0 or less: no slower);
#  2. the whole icon collection (search, load on every core, keep) on a tree of about 500 000
#     entries where 30 720 files are real icons (hard links to the test fixtures) and 30 720 more
#     are named like icons but empty: its time against `find -xdev -iname '*ico'` in rounds of one
#     run of each (goal: the median of the rounds' ratios under 2), and its peak memory against
#     the bytes the kept icons take.
#   bench/scan_vs_find.sh [BUILD_DIR] [TREE_PARENT]     (BIG=0 skips the second part)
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

[ "${BIG:-1}" = 0 ] && exit 0
# The real icons go beside the tree first: hard links cannot cross file systems.
mkdir -p "$tree/icons"
cp tests/fixtures/ico/*.ico tests/fixtures/alpha/idle.ico "$tree/icons/"
"$bench" --make-tree="$tree/big" 80 "$tree/icons"/*.ico
big_entries=$(find "$tree/big" -mindepth 1 | wc -l)
big_runs=${BIG_RUNS:-5}
ns_now() { date +%s%N; }
# Rounds of one find then one collection (each in a process of its own, so its peak memory is its
# own), after one warming run of each: a change in the machine's load falls on both sides of a
# round's ratio. The median of the rounds' ratios is the result; the best times are shown too.
find "$tree/big" -xdev -iname '*ico' >/dev/null
"$bench" --collect="$tree/big" >/dev/null
best_big_find='' best_collect='' collect_line='' ratios=()
for _ in $(seq "$big_runs"); do
  start=$(ns_now)
  find "$tree/big" -xdev -iname '*ico' >/dev/null
  took_find=$(( $(ns_now) - start ))
  start=$(ns_now)
  line=$("$bench" --collect="$tree/big")
  took=$(( $(ns_now) - start ))
  ratios+=("$(awk -v c="$took" -v f="$took_find" 'BEGIN { printf "%.2f", c / f }')")
  if [ -z "$best_big_find" ] || [ "$took_find" -lt "$best_big_find" ]; then
    best_big_find=$took_find
  fi
  if [ -z "$best_collect" ] || [ "$took" -lt "$best_collect" ]; then
    best_collect=$took collect_line=$line
  fi
done
median_ratio=$(printf '%s\n' "${ratios[@]}" | sort -g |
  awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}')
read -r _ kept kept_bytes rss_kib <<<"$collect_line"
# The same program with nothing to collect: its baseline memory.
empty=$(mktemp -d "$tree/empty.XXXXXX")
read -r _ _ _ base_kib <<<"$("$bench" --collect="$empty")"
awk -v e="$big_entries" -v f="$best_big_find" -v c="$best_collect" -v k="$kept" \
  -v kb="$kept_bytes" -v r="$rss_kib" -v b="$base_kib" -v m="$median_ratio" -v rs="${ratios[*]}" '
BEGIN {
  printf "tree: %d entries; %d icons kept, %.1f MiB of icon pixels and masks\n", e, k, kb / 1048576
  printf "find -xdev -iname *ico:         %.1f ms\n", f / 1e6
  printf "icon collection (whole process): %.1f ms\n", c / 1e6
  printf "ratio collection/find, median of the rounds: %s (goal: under 2; rounds: %s)\n", m, rs
  printf "peak RSS: %.1f MiB = baseline %.1f MiB + %.1f MiB (%.2f x the kept icons)\n",
    r / 1024, b / 1024, (r - b) / 1024, (r - b) * 1024 / kb
}'
