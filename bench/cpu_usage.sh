#!/usr/bin/env bash
# Processor time of the running saver and of the X server, on a 1920x1080 Xvfb display, over
# MEASURE seconds (default 10) once the saver is up: default settings (no settings file), then
# Speed=0 (frames back to back) for contrast. Printed as % of one core; the goal for the saver at
# default settings is 1% or less.
#   bench/cpu_usage.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
measure=${MEASURE:-10}

# shellcheck source=bench/x_display.sh
source bench/x_display.sh
x_programs "$build"
x_display_start 1920x1080

run() { # run LABEL [KEY=VALUE...]
  local label=$1 && shift
  x_display_settings "$@"
  x_saver_start
  # Up: its window mapped and the dimmed desktop shown ((100, 100) of the red quadrant goes black).
  "$XPROBE" await TDesktopWindow 100 100 000000 20 >/dev/null || {
    echo "the saver did not come up" >&2
    cat "$X_WORK/saver.out" >&2
    return 1
  }
  sleep 1
  local saver0 server0 saver1 server1
  saver0=$(cpu_ns "$SAVER_PID") server0=$(cpu_ns "$X_SERVER_PID")
  sleep "$measure"
  saver1=$(cpu_ns "$SAVER_PID") server1=$(cpu_ns "$X_SERVER_PID")
  x_saver_stop
  awk -v l="$label" -v a=$((saver1 - saver0)) -v b=$((server1 - server0)) \
    -v s="$measure" 'BEGIN {
      printf "%-28s saver %5.2f%%   X server %5.2f%%   (of one core, %d s)\n", l, 100 * a / 1e9 / s,
        100 * b / 1e9 / s, s
    }'
}

echo "1920x1080, CPU over ${measure} s once the saver is up:"
run "default settings"
run "Speed=0" Speed=0
