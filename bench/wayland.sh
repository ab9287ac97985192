#!/usr/bin/env bash
# The Wayland saver against peers measured in the same run, on a headless sway with one 1920x1080
# output (WIDTHxHEIGHT: SIZE=...) whose desktop is red:
#   first picture  launch to the first frame showing the saver's picture (the desktop's negative,
#                  BackState=4), "hoverkin /s" against wl_peer, a bare client that copies the output
#                  with screencopy and shows its negative on an overlay surface; both timed by
#                  wl_watch from the compositor's own frame times. RUNS rounds (default 7) of one
#                  peer run then one saver run, the median of the rounds' ratios; goal: 1.5 or less
#   CPU            processor time over MEASURE seconds (default 10) at default settings of the
#                  Wayland saver and of sway, and of the X11 saver and an Xvfb of the same size,
#                  by turns: CPU_ROUNDS rounds (default 3), the median of the rounds' ratios; goal:
#                  the Wayland saver's own time no more than the X11 saver's
#   against a      with a second build folder, the two savers' CPU by turns under the same sway:
#   baseline       CPU_ROUNDS pairs of MEASURE seconds, the median of the pairs' ratios
#   bench/wayland.sh [BUILD_DIR [BASELINE_BUILD_DIR]]
# sway refuses root: as root it runs as "nobody".
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
baseline=${2:-}
cpu_rounds=${CPU_ROUNDS:-3}
runs=${RUNS:-7}
measure=${MEASURE:-10}
size=${SIZE:-1920x1080}

# shellcheck source=bench/x_display.sh
source bench/x_display.sh
x_programs "$build"
build "$build" --target wl_peer wl_watch >/dev/null
peer=$build/bench/wl_peer
watch=$build/bench/wl_watch

work=$(mktemp -d "${TMPDIR:-/tmp}/hoverkin-wl-bench.XXXXXX")
chmod 0755 "$work"
runtime=$work/runtime
mkdir -m 0700 "$runtime"
mkdir -p "$work/home" "$work/config"
as_sway_user=()
if [ "$(id -u)" -eq 0 ]; then
  as_sway_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  chown nobody "$runtime" "$work/home"
fi
sway_pid=""
started=""
wl_stop() {
  # shellcheck disable=SC2086
  [ -z "$started" ] || kill $started 2>/dev/null || true
  [ -z "$sway_pid" ] || { kill "$sway_pid" 2>/dev/null && wait "$sway_pid" 2>/dev/null; } || true
  rm -rf "$work"
}
trap wl_stop EXIT

cat >"$work/sway.conf" <<EOF
xwayland disable
output HEADLESS-1 mode $size position 0 0 scale 1 bg #ff0000 solid_color
EOF
(
  cd "$work" &&
    exec "${as_sway_user[@]}" env -i "HOME=$work/home" "XDG_RUNTIME_DIR=$runtime" "PATH=/usr/bin:/bin" \
      WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS=1 \
      sway -c "$work/sway.conf"
) >"$work/sway.log" 2>&1 &
sway_pid=$!
for _ in $(seq 200); do
  ls "$runtime"/wayland-? >/dev/null 2>&1 && break
  sleep 0.05
done
WAYLAND_DISPLAY=$(basename "$(ls "$runtime"/wayland-? | head -n 1)")
export WAYLAND_DISPLAY XDG_RUNTIME_DIR=$runtime XDG_CONFIG_HOME=$work/config
unset DISPLAY
# The background is up once the peer's negative shows (and it is red then).
sleep 1

settings() { { echo "[Hoverkin]" && printf '%s\n' "$@"; } >"$XDG_CONFIG_HOME/Hoverkin.INI"; }
# first MS-VARIABLE COMMAND...: the command's first picture (cyan at 100,100) in ms; then it ends.
timed() {
  local out pid ms
  out=$("$watch" 100 100 00ffff 10 "$@") || {
    echo "$* showed no picture: $out" >&2
    exit 1
  }
  ms=${out% *} pid=${out#* }
  kill "$pid" 2>/dev/null || true
  # The desktop back before the next run.
  while kill -0 "$pid" 2>/dev/null; do sleep 0.01; done
  sleep 0.2
  echo "$ms"
}

echo "== Wayland, $size"
settings BackState=4
peer_ms=() saver_ms=() ratios=()
for _ in $(seq "$runs"); do
  p=$(timed "$peer")
  s=$(timed "$HOVERKIN" /s)
  peer_ms+=("$p") saver_ms+=("$s") ratios+=("$(ratio "$s" "$p")")
done
printf '  first picture: wl_peer %s ms (runs: %s)\n' "$(printf '%s\n' "${peer_ms[@]}" | median)" "${peer_ms[*]}"
printf '  first picture: hoverkin %s ms (runs: %s)\n' "$(printf '%s\n' "${saver_ms[@]}" | median)" "${saver_ms[*]}"
printf '    ratio to wl_peer, median of the rounds: %s (goal: 1.5 or less; rounds: %s)\n' \
  "$(printf '%s\n' "${ratios[@]}" | median)" "${ratios[*]}"

# cpu SECONDS SAVER_PID SERVER_PID: "saver% server% saver-wakes-a-second" meanwhile
cpu() {
  local a0 b0 a1 b1 w0 w1
  a0=$(cpu_ns "$2") b0=$(cpu_ns "$3") w0=$(sleeps "$2")
  sleep "$1"
  a1=$(cpu_ns "$2") b1=$(cpu_ns "$3") w1=$(sleeps "$2")
  awk -v a=$((a1 - a0)) -v b=$((b1 - b0)) -v w=$((w1 - w0)) -v s="$1" \
    'BEGIN { printf "%.3f %.3f %.1f", 100 * a / 1e9 / s, 100 * b / 1e9 / s, w / s }'
}
# saver_cpu PROGRAM: "saver% sway%" of one core over MEASURE seconds from a second after its start
saver_cpu() {
  local pid
  env -u DISPLAY "$1" /s >/dev/null 2>&1 &
  pid=$!
  started=$pid
  sleep 1
  cpu "$measure" "$pid" "$sway_pid"
  kill "$pid" && wait "$pid" 2>/dev/null || true
  started=""
  sleep 0.5
}
# x_saver_cpu: "saver% Xvfb%" of the X11 saver on the Xvfb display, measured the same way
x_saver_cpu() {
  (
    export DISPLAY=$x_display
    unset WAYLAND_DISPLAY
    x_saver_start
    sleep 1
    cpu "$measure" "$SAVER_PID" "$X_SERVER_PID"
    x_saver_stop
  )
  sleep 0.5
}
rm -f "$XDG_CONFIG_HOME/Hoverkin.INI"
# The X11 saver's display beside sway, so that the two savers are measured by turns and a change
# in the machine's load falls on both sides of a ratio.
wl_config=$XDG_CONFIG_HOME wl_display=$WAYLAND_DISPLAY
x_display_start "$size"
x_display=$DISPLAY
unset DISPLAY
export WAYLAND_DISPLAY=$wl_display XDG_CONFIG_HOME=$wl_config XDG_RUNTIME_DIR=$runtime
trap 'x_display_stop; wl_stop' EXIT
wl_cpu=() x_cpu=() wl_server_cpu=() x_server_cpu=() wl_ratios=() wl_wakes=() x_wakes=()
for _ in $(seq "$cpu_rounds"); do
  read -r a b e <<<"$(saver_cpu "$HOVERKIN")"
  read -r c d f <<<"$(x_saver_cpu)"
  wl_cpu+=("$a") wl_server_cpu+=("$b") x_cpu+=("$c") x_server_cpu+=("$d")
  wl_wakes+=("$e") x_wakes+=("$f")
  wl_ratios+=("$(ratio "$a" "$c")")
done
if [ -n "$baseline" ]; then
  [ -x "$baseline/hoverkin" ] || build "$baseline" --target hoverkin >/dev/null
  base_cpu=() new_cpu=() cpu_ratios=()
  for _ in $(seq "$cpu_rounds"); do
    read -r b _ <<<"$(saver_cpu "$baseline/hoverkin")"
    read -r n _ <<<"$(saver_cpu "$HOVERKIN")"
    base_cpu+=("$b") new_cpu+=("$n") cpu_ratios+=("$(ratio "$n" "$b")")
  done
fi
x_display_stop
wl_stop
trap - EXIT
sway_pid=""

echo "== CPU at default settings, $size, $cpu_rounds rounds of $measure s by turns (% of one core)"
printf '  Wayland: saver %s (median %s, %s wakes a second), sway %s\n' "${wl_cpu[*]}" \
  "$(printf '%s\n' "${wl_cpu[@]}" | median)" "$(printf '%s\n' "${wl_wakes[@]}" | median)" \
  "$(printf '%s\n' "${wl_server_cpu[@]}" | median)"
printf '  X11:     saver %s (median %s, %s wakes a second), Xvfb %s\n' "${x_cpu[*]}" \
  "$(printf '%s\n' "${x_cpu[@]}" | median)" "$(printf '%s\n' "${x_wakes[@]}" | median)" \
  "$(printf '%s\n' "${x_server_cpu[@]}" | median)"
printf '  the Wayland saver against the X11 saver, median of the rounds: %s (goal: 1 or less; rounds: %s)\n' \
  "$(printf '%s\n' "${wl_ratios[@]}" | median)" "${wl_ratios[*]}"
if [ -n "$baseline" ]; then
  echo "== CPU of the Wayland saver against $baseline/hoverkin, by turns under one sway (% of one core)"
  printf '  %s: %s\n  baseline: %s\n' "$HOVERKIN" "${new_cpu[*]}" "${base_cpu[*]}"
  printf '  ratio, median of the pairs: %s (pairs: %s)\n' \
    "$(printf '%s\n' "${cpu_ratios[@]}" | median)" "${cpu_ratios[*]}"
fi
