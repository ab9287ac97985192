#!/usr/bin/env bash
# The saver's pixels against peers measured in the same run, on Xvfb displays of 1920x1080 and
# 3840x2160 with default settings (the dimmed desktop, the built-in icons):
#   first picture  launch to the first full picture on the screen, "hoverkin /s" against shm_peer
#                  (a bare XShmGetImage of the root put with XShmPutImage into a full-screen
#                  window); RUNS rounds (default 7) of one peer run then one run of each saver,
#                  the median of the rounds' ratios; goal: ratio <= 1.2
#   memory         the saver's peak resident size (VmHWM) against two frame buffers + 15 MiB; and
#                  "--window-id" in a 640x480 window of a daemon, against 12 MiB, with the number
#                  of Qt libraries it maps (none is the goal)
#   CPU            processor time of the saver plus the X server over MEASURE seconds (default 10)
#                  at 60 ms frames, against xscreensaver's spotlight (-delay 60000) drawing into a
#                  full-screen window, also with the X server, by turns: CPU_ROUNDS rounds
#                  (default 3), the median of the rounds' ratios; goal: 0.4 x spotlight or less at
#                  the same frame rate. The two do not run at quite the same rate (spotlight's
#                  frame is its delay plus its drawing and two round trips), so each program's
#                  frames a second are counted first, for FPS_SECONDS (default 3) before its
#                  measurement, as the server sees them (bench/frame_counter), and the ratio is
#                  also given per frame: processor time a frame against processor time a frame.
#                  Beside them, in each round, with the X server: the floor of any program that
#                  shows a frame 16 times a second on this machine (bench/put_floor: one wake
#                  and one 32x32 put a frame, nothing drawn), and two ways of putting up ten
#                  moving 36x36 boxes a frame: as one unit, the plain way (put_floor --icons:
#                  written into a screen-sized frame buffer, one clipped XShmPutImage), and as
#                  ten puts from a small image of their own (--patches: no screen-sized rows
#                  touched, but other clients may see a frame part put up), and the same ten
#                  puts inside a server grab (--grabbed-patches: no other client is served
#                  between them).
#   memory pages   what this machine charges a frame for touching memory after its wait
#                  (bench/page_touch): the first write to 720 cache lines one row of the frame
#                  buffer apart (a page each), against as many lines eight to a row. Where the
#                  first is several times the second, a frame's cost follows the rows it touches
#                  (both the saver's and the server's), and the ratios above depend on it.
# With a second build folder, that build's saver is measured alongside (e.g. a build of main).
#   bench/present.sh [BUILD_DIR [BASELINE_BUILD_DIR]]   (SIZES="1920x1080" measures one size)
set -euo pipefail
cd "$(dirname "$0")/.."
# A desktop session has a session bus. Without one, every Qt program tries to start one
# (dbus-launch) when its first window opens: a cost that no user's saver pays.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null; then
  exec dbus-run-session -- "$PWD/bench/present.sh" "$@"
fi
build=${1:-build}
baseline=${2:-}
runs=${RUNS:-7}
measure=${MEASURE:-10}
cpu_rounds=${CPU_ROUNDS:-3}
fps_seconds=${FPS_SECONDS:-3}
spotlight=/usr/libexec/xscreensaver/spotlight
if [ ! -x "$spotlight" ]; then
  echo "needs $spotlight (Debian package xscreensaver-data-extra)" >&2
  exit 1
fi

# shellcheck source=bench/x_display.sh
source bench/x_display.sh
x_programs "$build"
cmake --build "$build" --target shm_peer frame_counter put_floor page_touch >/dev/null
peer=$build/bench/shm_peer
frame_counter=$build/bench/frame_counter
put_floor=$build/bench/put_floor
page_touch=$build/bench/page_touch
savers=("$build/hoverkin")
[ -z "$baseline" ] || savers+=("$baseline/hoverkin")

# cpu_of SECONDS PID: % of one core used by PID and by the X server meanwhile, PID's wakes a
# second, and the two's sum (the last word)
cpu_of() {
  local p0 x0 p1 x1 w0 w1
  p0=$(cpu_ns "$2") x0=$(cpu_ns "$X_SERVER_PID") w0=$(sleeps "$2")
  sleep "$1"
  p1=$(cpu_ns "$2") x1=$(cpu_ns "$X_SERVER_PID") w1=$(sleeps "$2")
  awk -v a=$((p1 - p0)) -v b=$((x1 - x0)) -v w=$((w1 - w0)) -v s="$1" 'BEGIN {
    printf "%.3f %.3f %.1f %.3f", 100 * a / 1e9 / s, 100 * b / 1e9 / s, w / s, 100 * (a + b) / 1e9 / s
  }'
}

# floor_cpu [MODE]: cpu_of a put_floor run, once its window is up and its frames steady
floor_cpu() {
  start_bg "$put_floor" "$@"
  until [ -n "$("$XPROBE" class PutFloor | head -n 1)" ]; do sleep 0.05; done
  sleep 2
  cpu_of "$measure" "$PID"
  stop_bg "$PID"
}

measure_size() {
  local size=$1 w=${1%x*} h=${1#*x}
  x_display_start "$size"
  x_display_settings
  local fb_mib
  fb_mib=$(awk -v w="$w" -v h="$h" 'BEGIN { printf "%.1f", w * h * 4 / 1048576 }')
  echo "== $size (frame buffer $fb_mib MiB)"

  # Rounds of one peer run then one run of each saver, so that a change in the machine's load
  # falls on both sides of a ratio; each round gives its own ratio, and their median is reported.
  local peer_ms=() saver i
  local -a saver_ms ratios
  for i in "${!savers[@]}"; do saver_ms[i]="" ratios[i]=""; done
  for _ in $(seq "$runs"); do
    local p
    p=$(first_picture ShmPeer ff0000 "$peer")
    peer_ms+=("$p")
    for i in "${!savers[@]}"; do
      local t
      t=$(first_picture TDesktopWindow 000000 "${savers[i]}" /s)
      saver_ms[i]+="$t "
      ratios[i]+="$(ratio "$t" "$p") "
    done
  done
  local peer_median
  peer_median=$(printf '%s\n' "${peer_ms[@]}" | median)
  printf '  first picture: shm_peer %s ms (runs: %s)\n' "$peer_median" "${peer_ms[*]}"
  for i in "${!savers[@]}"; do
    local m r
    m=$(printf '%s\n' ${saver_ms[i]} | median)
    r=$(printf '%s\n' ${ratios[i]} | median)
    printf '  first picture: %s %s ms (runs: %s)\n' "${savers[i]}" "$m" "${saver_ms[i]% }"
    printf '    ratio to shm_peer, median of the rounds: %s (goal: 1.2 or less; rounds: %s)\n' "$r" \
      "${ratios[i]% }"
  done

  for saver in "${savers[@]}"; do
    start_bg "$saver" /s
    "$XPROBE" await TDesktopWindow 100 100 000000 30 >/dev/null
    sleep 1
    local hwm
    hwm=$(awk '/VmHWM/ { print $2 }' "/proc/$PID/status")
    stop_bg "$PID"
    awk -v s="$saver" -v k="$hwm" -v fb="$fb_mib" 'BEGIN {
      printf "  peak memory: %s %.1f MiB; two frame buffers + 15 MiB = %.1f MiB (%s)\n", s,
        k / 1024, 2 * fb + 15, k / 1024 <= 2 * fb + 15 ? "within" : "OVER"
    }'
  done
  # Inside a daemon's 640x480 window (black backdrop, as under xsecurelock): no Qt, little memory.
  for saver in "${savers[@]}"; do
    start_bg "$XPROBE" host 0 0 640 480
    local daemon_host_pid=$PID daemon_host=""
    until [ -n "$daemon_host" ]; do
      sleep 0.05
      daemon_host=$("$XPROBE" class XprobeHost | head -n 1)
    done
    XSECURELOCK_INSIDE_SAVER_MULTIPLEX=1 start_bg "$saver" --window-id "$daemon_host"
    sleep 2
    local daemon_hwm qt_libraries
    daemon_hwm=$(awk '/VmHWM/ { print $2 }' "/proc/$PID/status")
    qt_libraries=$(grep -c 'libQt6' "/proc/$PID/maps" || true)
    stop_bg "$PID"
    stop_bg "$daemon_host_pid"
    awk -v s="$saver" -v k="$daemon_hwm" -v q="$qt_libraries" 'BEGIN {
      printf "  peak memory in a daemon'"'"'s 640x480 window: %s %.1f MiB (goal 12 MiB: %s), %d Qt libraries mapped\n", s,
        k / 1024, k / 1024 <= 12 ? "within" : "OVER", q
    }'
  done

  # spotlight in a full-screen window, with the desktop grabbed for it as the daemon would; rounds
  # of one spotlight run then one run of each saver, each round giving its own ratios.
  local home=$X_WORK/home
  mkdir -p "$home"
  echo "grabDesktopImages: True" >"$home/.xscreensaver"
  local spot_totals=() round mode
  # The put_floor peers (bench/put_floor.cpp): each mode's totals, a string of numbers a mode.
  local -a peer_modes=("" --icons --patches --grabbed-patches) peer_totals=("" "" "" "")
  local -a peer_names=("the floor" "ten boxes as one unit, the plain way"
    "ten boxes as ten puts, not one unit" "ten boxes as ten puts inside a server grab")
  local -a saver_totals cpu_ratios frame_ratios
  for i in "${!savers[@]}"; do saver_totals[i]="" cpu_ratios[i]="" frame_ratios[i]=""; done
  for round in $(seq "$cpu_rounds"); do
    start_bg "$XPROBE" host 0 0 "$w" "$h"
    local host_pid=$PID host=""
    until [ -n "$host" ]; do
      sleep 0.05
      host=$("$XPROBE" class XprobeHost | head -n 1)
    done
    HOME=$home PATH=/usr/libexec/xscreensaver:$PATH start_bg "$spotlight" -window-id "$host" \
      -delay 60000
    local spot_pid=$PID
    sleep 1
    local spot spot_total spot_fps
    spot_fps=$("$frame_counter" "$host" "$fps_seconds")
    sleep 1
    spot=$(cpu_of "$measure" "$spot_pid")
    stop_bg "$spot_pid"
    stop_bg "$host_pid"
    spot_total=${spot##* }
    spot_totals+=("$spot_total")
    printf '  CPU, round %d: spotlight %s%% + X server %s%% (%s wakes a second) = %s%% of a core, %s frames a second\n' \
      "$round" ${spot} "$spot_fps"
    for i in "${!savers[@]}"; do
      start_bg "${savers[i]}" /s
      "$XPROBE" await TDesktopWindow 100 100 000000 30 >/dev/null
      local used total fps
      sleep 1  # past the first picture and the frame buffer's fill, as spotlight past its start
      fps=$("$frame_counter" "$("$XPROBE" class TDesktopWindow | head -n 1)" "$fps_seconds")
      sleep 1
      used=$(cpu_of "$measure" "$PID")
      stop_bg "$PID"
      total=${used##* }
      saver_totals[i]+="$total "
      cpu_ratios[i]+="$(ratio "$total" "$spot_total") "
      frame_ratios[i]+="$(awk -v a="$total" -v fa="$fps" -v b="$spot_total" -v fb="$spot_fps" \
        'BEGIN { printf "%.2f", (b > 0 && fa > 0) ? (a / fa) / (b / fb) : 0 }') "
      printf '  CPU, round %d: %s %s%% + X server %s%% (%s wakes a second) = %s%%, %s frames a second\n' \
        "$round" "${savers[i]}" ${used} "$fps"
    done
    for mode in "${!peer_modes[@]}"; do
      # shellcheck disable=SC2086  # the plain floor has no switch
      used=$(floor_cpu ${peer_modes[mode]})
      peer_totals[mode]+="${used##* } "
      printf '  CPU, round %d: put_floor%s %s%% + X server %s%% (%s wakes a second) = %s%%\n' \
        "$round" "${peer_modes[mode]:+ ${peer_modes[mode]}}" ${used}
    done
  done
  local spot_median
  local -a peer_medians
  spot_median=$(printf '%s\n' "${spot_totals[@]}" | median)
  printf '  CPU: spotlight with its X server, median %s%% of a core\n' "$spot_median"
  for mode in "${!peer_modes[@]}"; do
    peer_medians[mode]=$(printf '%s\n' ${peer_totals[mode]} | median)
    printf '  CPU: %s, put_floor%s with its X server, median %s%% of a core: %s x spotlight\n' \
      "${peer_names[mode]}" "${peer_modes[mode]:+ ${peer_modes[mode]}}" "${peer_medians[mode]}" \
      "$(ratio "${peer_medians[mode]}" "$spot_median")"
  done
  for i in "${!savers[@]}"; do
    printf '  CPU: %s with its X server, median %s%%; median of the rounds: %s x spotlight (rounds: %s)\n' \
      "${savers[i]}" "$(printf '%s\n' ${saver_totals[i]} | median)" \
      "$(printf '%s\n' ${cpu_ratios[i]} | median)" "${cpu_ratios[i]% }"
    printf '    a frame against a frame of spotlight, median of the rounds: %s (goal: 0.4 or less; rounds: %s)\n' \
      "$(printf '%s\n' ${frame_ratios[i]} | median)" "${frame_ratios[i]% }"
    for mode in "${!peer_modes[@]}"; do
      printf '    against put_floor%s: %s (medians)\n' "${peer_modes[mode]:+ ${peer_modes[mode]}}" \
        "$(ratio "$(printf '%s\n' ${saver_totals[i]} | median)" "${peer_medians[mode]}")"
    done
  done
  local touch
  touch=$("$page_touch" "$w" "$h")
  awk -v a="${touch% *}" -v b="${touch#* }" 'BEGIN {
    printf "  memory pages: 720 lines a row apart (a page each) %.1f us, as many eight to a row %.1f us after a frame'"'"'s wait: %.1f x\n",
      a, b, (b > 0 ? a / b : 0)
  }'
  x_display_stop
  X_STARTED_PIDS="" X_SERVER_PID="" X_WORK=""
}

for size in ${SIZES:-1920x1080 3840x2160}; do measure_size "$size"; done
