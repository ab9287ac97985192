#!/usr/bin/env bash
# Installs what is missing, builds, and runs the saver (build/hoverkin).
#
#   scripts/run.sh [switch [argument]]     the switch defaults to "/s"
#
# With an X display ($DISPLAY set) the program simply runs there with the arguments given. Without
# one, a virtual X server (Xvfb) comes up with a desktop picture of our own and a clock window on
# it; the program runs there for a few seconds, a screenshot is saved as a PNG and its path
# printed, and everything started here is ended again.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh

args=("$@")
[ ${#args[@]} -gt 0 ] || args=(/s)
if [ -n "${DISPLAY:-}" ]; then
  exec build/hoverkin "${args[@]}"
fi

out=$PWD/build/run
mkdir -p "$out"
runtime=$(mktemp -d)
chmod 0700 "$runtime"
export XDG_RUNTIME_DIR=$runtime

source scripts/xvfb.sh
XVFB_PID=""
pids=()
cleanup() {
  for pid in "${pids[@]}" $XVFB_PID; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$runtime"
}
trap cleanup EXIT

start_xvfb "$out/xvfb.log" 1024x768x24 || {
  echo "Xvfb did not start; see $out/xvfb.log" >&2
  exit 1
}

# The desktop: a gradient with a few shapes and a line of text, set as the root window's picture
# (it stays because the server runs with -noreset), and a clock window on it.
font=/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
/usr/bin/convert -size 1024x768 gradient:'#1d4e89-#8fc1e3' \
  -fill '#f4d35e' -draw 'circle 820,170 820,90' \
  -fill '#2a9d8f' -draw 'rectangle 0,600 1024,768' \
  -fill '#e76f51' -draw 'polygon 120,600 260,420 400,600' \
  -fill white -font "$font" -pointsize 40 -annotate +60+90 'ホバーキン demo desktop' \
  "$out/desktop.png"
display -window root "$out/desktop.png" || true  # sets the picture, then reports 1
xclock -geometry 200x200+560+320 -update 1 2>/dev/null &
pids+=("$!")
sleep 1

build/hoverkin "${args[@]}" &
saver=$!
pids+=("$saver")
sleep 4
import -window root "$out/screenshot.png"
kill -TERM "$saver" 2>/dev/null || true
status=0
wait "$saver" || status=$?
echo "hoverkin ${args[*]} ran on $DISPLAY and ended with exit code $status"
echo "Screenshot: $out/screenshot.png"
