#!/usr/bin/env bash
# The Windows program under Wine on an Xvfb display of its own, driven by xdotool: the saver
# (pixels, single instance, the close rules), the preview in a host window, the password box and
# the settings dialog. One display and one Wine prefix for all of it (a prefix's first start is
# slow); the cases run one after another, since they share the prefix's settings file.
#
#   HK_SCR=.../hoverkin.scr HK_PREVIEWHOST=.../previewhost.exe HK_XPROBE=.../xprobe \
#   WINEPREFIX=... bash tests/windows/e2e.sh
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
: "${HK_SCR:?}" "${HK_PREVIEWHOST:?}" "${HK_XPROBE:?}" "${WINEPREFIX:?}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
work=$(mktemp -d "${TMPDIR:-/tmp}/hoverkin-wine.XXXXXX")
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null; done
  WINEPREFIX=$WINEPREFIX wineserver -k 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 640x480x24 -noreset -nolisten tcp 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$work/display")"

fail() {
  echo "FAIL: $*" >&2
  # What was on the display, to tell a window that never came from one that came late or hidden.
  xwininfo -root -tree 2>/dev/null | grep -v 'has no name' | head -n 20 >&2
  exit 1
}
note() { echo "-- $*"; }
xp() { "$HK_XPROBE" "$@"; }
wait_until() { # SECONDS COMMAND...
  local deadline=$(($(date +%s%N) + $1 * 1000000000)) && shift
  until "$@" >/dev/null 2>&1; do
    [ "$(date +%s%N)" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}
# start VAR PROGRAM ARGS...: a Windows program in the background; its exit code goes to
# $work/<pid>.status, its output to $work/<pid>.out.
start() {
  local -n started=$1 && shift
  local tag=$work/run.$RANDOM$RANDOM
  (
    wine "$@" >"$tag.out" 2>/dev/null &
    echo $! >"$tag.pid"
    wait $!
    echo $? >"$tag.status"
  ) &
  until [ -s "$tag.pid" ]; do sleep 0.01; done
  started=$(cat "$tag.pid")
  ln -s "$tag.status" "$work/$started.status"
  ln -s "$tag.out" "$work/$started.out"
  pids+=("$started")
}
exited() { [ -e "$work/$1.status" ]; }
expect_exit() { # PID CODE [SECONDS]
  wait_until "${3:-10}" exited "$1" || fail "pid $1 still running after ${3:-10} s"
  [ "$(cat "$work/$1.status")" = "$2" ] || fail "pid $1 ended with $(cat "$work/$1.status")"
}
expect_running() { # PID SECONDS
  sleep "$2"
  exited "$1" && fail "pid $1 ended early with $(cat "$work/$1.status")"
  return 0
}
window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
has_window() { [ -n "$(window_named "$1")" ]; }
# The first window of a fresh prefix comes late: its first font makes Wine build its font cache
# (over ten seconds on a quiet machine, several times that on a busy one).
wait_window() { # NAME: prints the id of the visible X window of that name
  wait_until 120 has_window "$1" || fail "no window named '$1'"
  window_named "$1"
}
# Wine windows take keys only once the X focus is set on them.
focus() { xdotool windowfocus "$1" 2>/dev/null; }
pixel_is() { [ "$(xp pixel "$1" "$2")" = "$3" ]; }
ini=$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Hoverkin.INI
settings() { # settings Key=Value ...: the settings file, CRLF lines as Windows writes them
  mkdir -p "$(dirname "$ini")"
  { printf '[Hoverkin]\r\n' && printf '%s\r\n' "$@"; } >"$ini"
}
# The saver, up and drawing with the input focus: saver VAR ARGS...
saver() {
  local -n saver_pid=$1 && shift
  start saver_pid "$HK_SCR" "$@"
  local id
  id=$(wait_window hoverkin) || exit 1
  wait_until 10 pixel_is 0 0 000000 || fail "the saver never drew"
  focus "$id"
}
xp pattern
# One Wine server for the whole run, up before the first program (a cold start is slow). A server
# still lingering from an earlier program of this prefix started its desktop without this display:
# it goes first.
wineserver -k 2>/dev/null
wineserver -w
wineserver -p
wine cmd /c exit >/dev/null 2>&1

note "the saver: the desktop dimmed, icons flying, above every other window"
settings Speed=20
saver s /s
# Dimmed: black where x + y is even, the desktop where it is odd (away from the black frame).
for point in "100 100 000000" "101 100 ff0000" "421 100 00ff00" "101 300 0000ff" "421 300 ffffff"; do
  read -r x y colour <<<"$point"
  wait_until 5 pixel_is "$x" "$y" "$colour" || fail "pixel ($x, $y): $(xp pixel "$x" "$y")"
done
# Icons: pixels that are neither the frame nor the dimmed desktop.
icons_shown() {
  xp shot "$work/a.ppm" || return 1
  local colour known=0
  for colour in 000000 ff0000 00ff00 0000ff ffffff 808080; do
    known=$((known + $(xp count 0 0 640 480 "$colour" "$work/a.ppm")))
  done
  [ $known -lt $((640 * 480 - 100)) ]
}
wait_until 5 icons_shown || fail "no icon on the screen"
sleep 0.5 && xp shot "$work/b.ppm"
changed=$(xp compare "$work/a.ppm" "$work/b.ppm" 0 0 640 480)
[ "${changed#inside=}" != "0 outside=0" ] || fail "the icons do not move"
cp "$work/b.ppm" "${HK_ARTIFACTS:-$work}/wine-saver.ppm" 2>/dev/null

note "single instance: every mode ends at once while the saver runs"
for mode in /s /c /a "/p 0"; do
  # shellcheck disable=SC2086
  start other "$HK_SCR" $mode
  expect_exit "$other" 0 10
done
[ -z "$(window_named ホバーキンの設定)" ] || fail "a settings dialog came up beside the saver"

note "a key press ends it"
xdotool key x
expect_exit "$s" 0

note "a key ends it at once, even in a frame that Speed makes ten minutes long"
settings Speed=600000
saver s /s
sleep 0.5
xdotool key x
expect_exit "$s" 0 5

note "close rules: with only clicks allowed, keys and a right click do nothing, a left click ends it"
settings Speed=20 StopOnKey=0 StopOnMouseMove=0 StopOnMouseClick=1
saver s /s
xdotool key x key alt+f key Escape
xdotool mousemove 300 200 click 3
expect_running "$s" 1.5
xdotool click 1
expect_exit "$s" 0

note "mouse movement ends it once its first ten frames are over"
settings Speed=20 StopOnKey=0 StopOnMouseMove=1 StopOnMouseClick=0
saver s /s
xdotool key x click 3
expect_running "$s" 1
xdotool mousemove 310 210
expect_exit "$s" 0

note "the preview fills its host, ignores input and ends with the host"
settings StopOnKey=1 StopOnMouseMove=1 StopOnMouseClick=1
start host "$HK_PREVIEWHOST" 200 100 160 120
wait_until 20 test -s "$work/$host.out" || fail "no preview host"
hwnd=$(tr -d '\r\n' <"$work/$host.out")
start p "$HK_SCR" /p "$hwnd"
# Its window is a child of the host's. (Wine shows no pixels that a child window of another
# process draws, so the picture in the host is not looked at here.)
wait_until 20 grep -q child "$work/$host.out" || fail "no preview window inside the host"
xdotool mousemove 260 160 click 1 key x
expect_running "$p" 1
kill "$host"
expect_exit "$p" 0 10

note "/p with no number: the error box, then exit code 1"
start p "$HK_SCR" /p abc
id=$(wait_window "ｱﾌﾟﾘｹｰｼｮﾝ ｴﾗｰ") || exit 1
focus "$id" && sleep 0.3 && xdotool key Return
expect_exit "$p" 1

note "HOVERKIN_SCALE=2: the built-in icons fly at twice their size"
settings Speed=100 BackState=3 StopOnKey=1 StopOnMouseMove=0 StopOnMouseClick=0
export HOVERKIN_SCALE=2
saver s /s
unset HOVERKIN_SCALE
# An icon's picture is at most 30 pixels across at scale 1 (its outline is black): patches of 44
# or more in both directions, in most of the shots, are icons drawn at 2.
big=0
for i in 1 2 3 4 5; do
  sleep 0.3
  xp shot "$work/scale$i.ppm"
  if xp boxes "$work/scale$i.ppm" 000000 | awk '$3 >= 44 && $4 >= 44 && $3 <= 64 && $4 <= 64 {f = 1} END {exit !f}'; then
    big=$((big + 1))
  fi
done
[ "$big" -ge 3 ] || fail "icons at scale 2 in only $big of 5 shots"
xdotool key x
expect_exit "$s" 0

note "/a: the box 'Password not supported', exit code 0"
start a "$HK_SCR" /a
id=$(wait_window hoverkin) || exit 1
focus "$id" && sleep 0.3 && xdotool key Return
expect_exit "$a" 0

# shellcheck source=e2e_dialog.sh
source "$here/e2e_dialog.sh"
echo "PASS: Windows program under Wine"
