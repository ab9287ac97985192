#!/usr/bin/env bash
# Runs one end-to-end test script against the real program on an Xvfb display of its own.
#
#   bash tests/e2e/harness.sh tests/e2e/test_something.sh
#
# Environment (the e2e CMakeLists sets it): HOVERKIN (the program), HK_XPROBE, HK_CAPTURE_PROBE
# HK_PRESENT_PROBE and HK_LOOK_PROBE (the helpers), HK_BUILD, HK_SOURCE. The X server takes the first free display
# number itself, so any number of tests (and test runs) can go on in parallel. The script runs with a fresh XDG_CONFIG_HOME (its own settings file) and
# XDG_RUNTIME_DIR, DISPLAY set, and the helpers of lib.sh; the display is 640x480x24 with no
# window manager. Xvfb and every process the script started are ended afterwards, whatever happened.
set -uo pipefail

script=${1:?usage: harness.sh test_script.sh}
: "${HOVERKIN:?}" "${HK_XPROBE:?}"
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

HK_WORK=$(mktemp -d "${TMPDIR:-/tmp}/hoverkin-e2e.XXXXXX")
export HK_WORK
export XDG_RUNTIME_DIR=$HK_WORK/runtime XDG_CONFIG_HOME=$HK_WORK/config
mkdir -m 0700 "$XDG_RUNTIME_DIR"
mkdir -p "$XDG_CONFIG_HOME"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

# shellcheck source=../../scripts/xvfb.sh
source "$here/../../scripts/xvfb.sh"
XVFB_PID=""

cleanup() {
  # The processes the script started (lib.sh records them), then the server.
  if [ -f "$HK_WORK/pids" ]; then
    while read -r pid; do kill -KILL "$pid" 2>/dev/null; done <"$HK_WORK/pids"
  fi
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
  fi
  # The watchers of killed processes may still write their status: try again after them.
  rm -rf "$HK_WORK" 2>/dev/null || { sleep 0.2 && rm -rf "$HK_WORK"; }
}
trap cleanup EXIT

if ! start_xvfb "$HK_WORK/xvfb.log" 640x480x24 || ! "$HK_XPROBE" top >/dev/null 2>&1; then
  echo "harness: Xvfb did not come up" >&2
  cat "$HK_WORK/xvfb.log" >&2
  exit 1
fi
export HK_XVFB_PID=$XVFB_PID
export HK_DISPLAY=$DISPLAY

(
  # shellcheck source=lib.sh
  source "$here/lib.sh"
  # shellcheck disable=SC1090
  source "$script"
)
status=$?
case $status in
  0) echo "PASS: $(basename "$script")" ;;
  77) echo "SKIP: $(basename "$script")" ;;
  *) echo "FAIL: $(basename "$script")" ;;
esac
exit $status
