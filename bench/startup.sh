#!/usr/bin/env bash
# Start-up time of the full-screen saver on a 1920x1080 Xvfb display with default settings (no
# settings file): from launching "hoverkin /s" until its window is mapped, and until its picture
# (the dimmed desktop) is on the screen. Prints each run and the medians of RUNS runs (default 7).
#   bench/startup.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${RUNS:-7}

# shellcheck source=bench/x_display.sh
source bench/x_display.sh
x_programs "$build"
x_display_start 1920x1080
x_display_settings # none: the defaults


mapped_ms=() drawn_ms=()
for i in $(seq "$runs"); do
  # The desktop is back: (100, 100) of its red quadrant, which the dimmed picture turns black.
  until [ "$("$XPROBE" pixel 100 100)" = ff0000 ]; do sleep 0.05; done
  start=$(now_ns)
  x_saver_start
  times=$("$XPROBE" await TDesktopWindow 100 100 000000 30) || {
    echo "the saver did not come up" >&2
    cat "$X_WORK/saver.out" >&2
    exit 1
  }
  x_saver_stop
  mapped=${times#mapped=} && mapped=${mapped%% *}
  drawn=${times##*drawn=}
  mapped_ms+=("$(((mapped - start) / 1000000))")
  drawn_ms+=("$(((drawn - start) / 1000000))")
  printf 'run %d: mapped after %4d ms, picture on the screen after %4d ms\n' "$i" \
    "${mapped_ms[-1]}" "${drawn_ms[-1]}"
done
printf 'median of %d runs (1920x1080, default settings): mapped %s ms, picture shown %s ms\n' \
  "$runs" "$(printf '%s\n' "${mapped_ms[@]}" | median)" "$(printf '%s\n' "${drawn_ms[@]}" | median)"
