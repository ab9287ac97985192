#!/usr/bin/env bash
# The whole-drive icon search as a user meets it: launch to the first picture of "hoverkin /s"
# with IconSelect=2 on a 1920x1080 Xvfb, against `find <drive> -xdev -iname '*ico'`, on a drive of
# its own (a tmpfs mounted for the run, so that the search covers this tree alone) holding the
# tree of scan_vs_find.sh: about 500 000 entries, 30 720 of them real icons. Both run warm, in
# rounds of one run of each; the median of the rounds' ratios is the result (goal: under 2).
# Needs root for the mount.
#   bench/drive_first_frame.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${RUNS:-5}
if [ "$(id -u)" != 0 ]; then
  echo "needs root: the tree goes on a drive mounted for the run" >&2
  exit 1
fi
# As in present.sh: a desktop session has a session bus, and a Qt program without one starts one.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null; then
  exec dbus-run-session -- "$PWD/bench/drive_first_frame.sh" "$@"
fi

# shellcheck source=bench/x_display.sh
source bench/x_display.sh
x_programs "$build"
build "$build" --target bench_scan >/dev/null

drive=$(mktemp -d "${TMPDIR:-/tmp}/hoverkin-drive.XXXXXX")
mount -t tmpfs -o size=1g hoverkin-drive "$drive"
end_all() {
  x_display_stop
  umount "$drive" 2>/dev/null || true
  rmdir "$drive" 2>/dev/null || true
}
trap end_all EXIT
# The icons go on the drive first: hard links cannot cross file systems.
mkdir "$drive/icons"
cp tests/fixtures/ico/*.ico tests/fixtures/alpha/idle.ico "$drive/icons/"
"$build/bench/bench_scan" --make-tree="$drive/tree" 80 "$drive/icons"/*.ico
entries=$(find "$drive" -mindepth 1 | wc -l)

x_display_start 1920x1080
trap end_all EXIT
x_display_settings IconSelect=2 "IconDir=$drive/tree"
FIRST_PICTURE_TIMEOUT=120

find_ms() {
  local start
  start=$(now_ns)
  find "$drive" -xdev -iname '*ico' >/dev/null
  echo $((($(now_ns) - start) / 1000000))
}

find_ms >/dev/null
first_picture TDesktopWindow 000000 "$HOVERKIN" /s >/dev/null
finds=() pictures=() ratios=()
for _ in $(seq "$runs"); do
  f=$(find_ms)
  p=$(first_picture TDesktopWindow 000000 "$HOVERKIN" /s)
  finds+=("$f") pictures+=("$p") ratios+=("$(ratio "$p" "$f")")
done
printf 'drive: %d entries\n' "$entries"
printf 'find -xdev -iname *ico: median %s ms (runs: %s)\n' \
  "$(printf '%s\n' "${finds[@]}" | median)" "${finds[*]}"
printf 'hoverkin /s, launch to first picture: median %s ms (runs: %s)\n' \
  "$(printf '%s\n' "${pictures[@]}" | median)" "${pictures[*]}"
printf 'ratio, median of the rounds: %s (goal: under 2; rounds: %s)\n' \
  "$(printf '%s\n' "${ratios[@]}" | median)" "${ratios[*]}"
