# shellcheck shell=bash
# Sourced by the scripts in bench/ that measure the real program: an Xvfb display of its own with
# the test pattern as its desktop, a fresh settings folder, and the end of everything started.
#   x_display_start WIDTHxHEIGHT   sets DISPLAY, X_WORK (a temporary folder) and X_SERVER_PID
#   x_display_settings [KEY=VALUE...]   the settings file; none at all when no argument is given
#   x_programs BUILD_DIR   builds hoverkin and xprobe there and sets HOVERKIN and XPROBE

# shellcheck source=scripts/common.sh
source scripts/common.sh
# shellcheck source=scripts/xvfb.sh
source scripts/xvfb.sh

x_programs() {
  [ -f "$1/build.ninja" ] || cmake -S . -B "$1" -G Ninja >/dev/null
  build "$1" --target hoverkin xprobe >/dev/null
  export HOVERKIN=$1/hoverkin XPROBE=$1/tests/e2e/xprobe
}

x_display_stop() {
  if [ -n "${X_STARTED_PIDS:-}" ]; then
    # shellcheck disable=SC2086
    kill $X_STARTED_PIDS 2>/dev/null || true
  fi
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  fi
  [ -z "${X_WORK:-}" ] || rm -rf "$X_WORK"
}

x_display_start() {
  X_WORK=$(mktemp -d "${TMPDIR:-/tmp}/hoverkin-bench.XXXXXX")
  export XDG_RUNTIME_DIR=$X_WORK/runtime XDG_CONFIG_HOME=$X_WORK/config
  mkdir -m 0700 "$XDG_RUNTIME_DIR"
  mkdir -p "$XDG_CONFIG_HOME"
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY
  trap x_display_stop EXIT
  start_xvfb "$X_WORK/xvfb.log" "$1x24" || { cat "$X_WORK/xvfb.log" >&2; return 1; }
  X_SERVER_PID=$XVFB_PID
  "$XPROBE" pattern || { cat "$X_WORK/xvfb.log" >&2; return 1; }
}

# shellcheck disable=SC2120 # no argument: no settings file
x_display_settings() {
  rm -f "$XDG_CONFIG_HOME/Hoverkin.INI"
  [ $# -gt 0 ] || return 0
  { echo "[Hoverkin]" && printf '%s\n' "$@"; } >"$XDG_CONFIG_HOME/Hoverkin.INI"
}

# The saver, started; its pid goes to SAVER_PID (and is ended on exit).
x_saver_start() {
  "$HOVERKIN" /s >"$X_WORK/saver.out" 2>&1 &
  SAVER_PID=$!
  X_STARTED_PIDS="${X_STARTED_PIDS:-} $SAVER_PID"
}

x_saver_stop() {
  kill "$SAVER_PID" 2>/dev/null || true
  wait "$SAVER_PID" 2>/dev/null || true
}

# Processor time of a process so far, all its threads, in nanoseconds: the scheduler's own count,
# far finer than clock ticks (a saver uses about 1 % of a core: 10 ticks in 10 s).
cpu_ns() {
  cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ t += $1 } END { printf "%.0f", t }'
}

# Times a process has gone to sleep so far, all its threads: a saver that sleeps once a frame
# wakes once a frame.
sleeps() {
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { t += $2 } END { print t + 0 }'
}

# Timing helpers of the measuring scripts.
now_ns() { echo $((${EPOCHREALTIME/./} * 1000)); }
median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }'; }

start_bg() { # start_bg COMMAND...: PID gets its pid
  "$@" >>"$X_WORK/bg.out" 2>&1 &
  PID=$!
  X_STARTED_PIDS="${X_STARTED_PIDS:-} $PID"
}
stop_bg() {
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# first_picture CLASS COLOUR COMMAND...: milliseconds from launch until a window of CLASS is
# viewable and the screen's (100, 100), red on the desktop, shows COLOUR.
first_picture() {
  local class=$1 colour=$2 && shift 2
  until [ "$("$XPROBE" pixel 100 100)" = ff0000 ]; do sleep 0.05; done
  local start times
  start=$(now_ns)
  start_bg "$@"
  times=$("$XPROBE" await "$class" 100 100 "$colour" "${FIRST_PICTURE_TIMEOUT:-30}") || {
    echo "$* did not come up" >&2
    cat "$X_WORK/bg.out" >&2
    exit 1
  }
  stop_bg "$PID"
  echo $(((${times##*drawn=} - start) / 1000000))
}
