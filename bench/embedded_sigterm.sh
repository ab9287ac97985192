#!/usr/bin/env bash
# How soon the saver ends after SIGTERM when it draws inside a daemon's window (the daemons stop
# a mode with SIGTERM and wait for it): from the signal until the process has ended, for
# "hoverkin --window-id" in a 1920x1080 window with a long frame period (Speed=100), against the
# same measurement for a plain X client (xprobe's window) as the baseline. RUNS runs (default 15).
#   bench/embedded_sigterm.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${RUNS:-15}

# shellcheck source=bench/x_display.sh
source bench/x_display.sh
x_programs "$build"
x_display_start 1920x1080
x_display_settings Speed=100


"$XPROBE" host 0 0 1920 1080 >"$X_WORK/host.out" &
host_pid=$!
X_STARTED_PIDS="$host_pid"
until [ -s "$X_WORK/host.out" ]; do sleep 0.05; done
host=$(head -n 1 "$X_WORK/host.out")

# end_us PID: microseconds from SIGTERM until PID has ended.
end_us() {
  local start
  start=$(now_ns)
  kill -TERM "$1"
  wait "$1" 2>/dev/null || true
  echo $((($(now_ns) - start) / 1000))
}

saver_us=() baseline_us=()
for i in $(seq "$runs"); do
  "$HOVERKIN" --window-id "$host" >"$X_WORK/run.out" 2>&1 &
  pid=$!
  # Up and drawing: a child window of the host exists, then a few frames pass.
  until [ -n "$("$XPROBE" children "$host")" ]; do sleep 0.02; done
  sleep 0.3
  saver_us+=("$(end_us "$pid")")
  "$XPROBE" host 0 0 10 10 >/dev/null &
  pid=$!
  sleep 0.3
  baseline_us+=("$(end_us "$pid")")
  printf 'run %d: embedded saver %6d us, plain X client %6d us\n' "$i" "${saver_us[-1]}" \
    "${baseline_us[-1]}"
done
saver=$(printf '%s\n' "${saver_us[@]}" | median)
baseline=$(printf '%s\n' "${baseline_us[@]}" | median)
printf 'median of %d runs: embedded saver %s us, plain X client %s us, ratio %s\n' "$runs" \
  "$saver" "$baseline" "$(awk -v a="$saver" -v b="$baseline" 'BEGIN {printf "%.2f", a / b}')"
printf 'slowest embedded end: %s us\n' "$(printf '%s\n' "${saver_us[@]}" | sort -n | tail -n 1)"
