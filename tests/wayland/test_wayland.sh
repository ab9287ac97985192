#!/usr/bin/env bash
# The Wayland saver under a real headless sway with two outputs: HEADLESS-1, 640x480 at scale 1,
# and HEADLESS-2, 800x600 at scale 2 (400x300 logical, right of the first), each with a solid
# background and a client window of one colour on it. Pixels come from grim, one output at a time;
# input from wlinput, which holds one virtual keyboard and one virtual pointer for the whole test.
#
#   HOVERKIN=build/hoverkin HK_WLINPUT=build/tests/wayland/wlinput \
#     HK_PPMTOOL=build/tests/wayland/ppmtool HK_WLFILTER=build/tests/wayland/wlfilter \
#     bash tests/wayland/test_wayland.sh
#
# sway refuses to run as root: as root it runs as "nobody" (it needs only this test's folder);
# everything else runs as the caller, which the compositor's socket lets in. No DISPLAY is set,
# so a saver that fell back to X11 could not show anything. Every wait has a timeout.
set -uo pipefail
: "${HOVERKIN:?}" "${HK_WLINPUT:?}" "${HK_PPMTOOL:?}" "${HK_WLFILTER:?}"
for tool in sway swaymsg grim swayidle; do
  command -v "$tool" >/dev/null || {
    echo "SKIP: no $tool"
    exit 77
  }
done
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

HK_WORK=$(mktemp -d "${TMPDIR:-/tmp}/hoverkin-wayland.XXXXXX")
export HK_WORK
chmod 0755 "$HK_WORK"
export XDG_CONFIG_HOME=$HK_WORK/config
mkdir -p "$XDG_CONFIG_HOME" "$HK_WORK/home"
runtime=$HK_WORK/runtime
mkdir -m 0700 "$runtime"
as_sway_user=()
if [ "$(id -u)" -eq 0 ]; then
  as_sway_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  chown nobody "$runtime" "$HK_WORK/home"
fi
unset DISPLAY QT_QPA_PLATFORM HOVERKIN_DISPLAY_SYSTEM HOVERKIN_SCALE WAYLAND_DISPLAY
export XDG_RUNTIME_DIR=$runtime

# shellcheck source=../e2e/lib.sh
source "$here/../e2e/lib.sh"

SWAY_PID=""
cleanup() {
  if [ -f "$HK_WORK/pids" ]; then
    while read -r pid; do kill -KILL "$pid" 2>/dev/null; done <"$HK_WORK/pids"
  fi
  [ -n "$SWAY_PID" ] && kill "$SWAY_PID" 2>/dev/null && wait "$SWAY_PID" 2>/dev/null
  # HK_KEEP=1 keeps the folder (pictures, logs) for a look afterwards.
  [ -n "${HK_KEEP:-}" ] && return
  rm -rf "$HK_WORK" 2>/dev/null || { sleep 0.2 && rm -rf "$HK_WORK"; }
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# The desktop: a background colour per output, a window of one colour on each.
cat >"$HK_WORK/sway.conf" <<'EOF'
xwayland disable
output HEADLESS-1 mode 640x480 position 0 0 scale 1 bg #204080 solid_color
output HEADLESS-2 mode 800x600 position 640 0 scale 2 bg #804020 solid_color
output HEADLESS-3 mode 640x480 position 1040 0 scale 1.5 bg #208040 solid_color
default_border none
default_floating_border none
for_window [app_id="hk-win-1"] floating enable, move absolute position 40 40
for_window [app_id="hk-win-2"] floating enable, move absolute position 700 50
EOF

# sway's user reaches this test's folder (a TMPDIR inside a private folder would hide it).
if [ ${#as_sway_user[@]} -gt 0 ] && ! "${as_sway_user[@]}" test -r "$HK_WORK/sway.conf"; then
  fail "user nobody cannot read $HK_WORK/sway.conf: its folders must be open to all"
fi

start_sway() {
  rm -f "$runtime"/wayland-* "$runtime"/sway-ipc.*
  (
    cd "$HK_WORK" &&
      exec "${as_sway_user[@]}" env -i "HOME=$HK_WORK/home" "XDG_RUNTIME_DIR=$runtime" \
        "PATH=/usr/bin:/bin" WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        WLR_HEADLESS_OUTPUTS=2 sway -c "$HK_WORK/sway.conf"
  ) >"$HK_WORK/sway.log" 2>&1 &
  SWAY_PID=$!
  socket_up() { ls "$runtime"/wayland-? >/dev/null 2>&1 && ls "$runtime"/sway-ipc.*.sock >/dev/null 2>&1; }
  wait_until 10 socket_up || fail "sway did not start: $(tail -5 "$HK_WORK/sway.log")"
  WAYLAND_DISPLAY=$(basename "$(ls "$runtime"/wayland-? | head -n 1)")
  SWAYSOCK=$(ls "$runtime"/sway-ipc.*.sock | head -n 1)
  export WAYLAND_DISPLAY SWAYSOCK
  both_outputs() { [ "$(swaymsg -t get_outputs | grep -c '"name": "HEADLESS-')" -ge 2 ]; }
  wait_until 10 both_outputs || fail "sway has not two outputs"
}

# The input helper: one process for the whole test, commands through a pipe, each answered.
start_input() {
  rm -f "$HK_WORK/input.fifo"
  mkfifo "$HK_WORK/input.fifo"
  # Read and write: the opening does not wait for the reader.
  exec {INPUT_FD}<>"$HK_WORK/input.fifo"
  # (A background command's stdin is /dev/null unless the command itself redirects it.)
  spawn INPUT_PID bash -c 'exec "$0" <"$1"' "$HK_WLINPUT" "$HK_WORK/input.fifo"
  wait_until 5 grep -q ready "$HK_WORK/$INPUT_PID.out" || fail "wlinput: $(stderr_of "$INPUT_PID")"
}
# input COMMAND...: sends one command and waits for its answer.
input() {
  local before
  before=$(grep -c '^ok' "$HK_WORK/$INPUT_PID.out")
  echo "$*" >&"$INPUT_FD"
  answered() { [ "$(grep -c '^ok' "$HK_WORK/$INPUT_PID.out")" -gt "$before" ]; }
  wait_until 5 answered || fail "wlinput did not do '$*': $(tail -2 "$HK_WORK/$INPUT_PID.out")"
}

ppm() { "$HK_PPMTOOL" "$@"; }
# shot OUTPUT FILE
shot() { grim -t ppm -o "$1" "$2"; }
field() { # field NAME "a=1 b=2"
  local f
  for f in $2; do [ "${f%%=*}" = "$1" ] && echo "${f#*=}"; done
}

# pointer_home: the pointer back at 500,400 of the first output, wherever the outputs lie now
# (the virtual pointer's absolute positions span the whole layout).
pointer_home() {
  local extent
  extent=$(swaymsg -t get_outputs | tr -d ' \n' | grep -o '"rect":{[^}]*}' | tr -c '0-9\n' ' ' |
    awk '{ if ($1 + $3 > w) w = $1 + $3; if ($2 + $4 > h) h = $2 + $4 } END { print w, h }')
  input to 500 400 $extent
}

start_sway

note "a keyboard that comes while the saver runs is heard"
# The seat has no keyboard or pointer until the input helper's come.
settings BackState=3 Speed=50 StopOnKey=1
hk_start pid /s
mostly_black() { shot HEADLESS-1 "$HK_WORK/b.ppm" && [ "$(ppm count "$HK_WORK/b.ppm" 000000)" -gt 250000 ]; }
wait_until 10 mostly_black || fail "no saver on a seat without devices; stderr: $(stderr_of "$pid")"
start_input
# The saver reads the compositor's news at its frames' ends: it binds the new keyboard within a
# frame (50 ms here), and a key pressed before that went to no keyboard of its own.
sleep 0.3
input key 57
expect_exit "$pid" 0 5

input window 200 150 30a050 hk-win-1
input window 150 100 a03050 hk-win-2
# The pointer rests on the first output, away from the windows.
pointer_home

outputs=(HEADLESS-1 HEADLESS-2)
declare -A scale_of=([HEADLESS-1]=1 [HEADLESS-2]=2)
desktop_is() { # desktop_is OUTPUT: the output shows its desktop as the test began
  shot "$1" "$HK_WORK/now.ppm" && [ "$(ppm diff "$HK_WORK/desktop-$1.ppm" "$HK_WORK/now.ppm")" = 0 ]
}
windows_up() {
  shot HEADLESS-1 "$HK_WORK/w1.ppm" && shot HEADLESS-2 "$HK_WORK/w2.ppm" &&
    [ "$(ppm count "$HK_WORK/w1.ppm" 30a050 40 40 200 150)" = 30000 ] &&
    [ "$(ppm count "$HK_WORK/w2.ppm" a03050 120 100 300 200)" = 60000 ]
}
wait_until 10 windows_up || fail "the client windows did not show"
for out in "${outputs[@]}"; do shot "$out" "$HK_WORK/desktop-$out.ppm"; done
# The desktop is what the config made: background and window, nothing else (and the pointer, at
# 500,400 of the first output).
assert_eq "$((400 * 300 - 30000))" "$(ppm count "$HK_WORK/desktop-HEADLESS-1.ppm" 204080 0 0 400 300)" \
  "HEADLESS-1 background"
cursor_box=(496 396 40 40)
cursor_pixels=$((40 * 40 - $(ppm count "$HK_WORK/desktop-HEADLESS-1.ppm" 204080 "${cursor_box[@]}")))
[ "$cursor_pixels" -gt 0 ] || fail "no pointer drawn on HEADLESS-1"
assert_eq "$((800 * 600 - 60000))" "$(ppm count "$HK_WORK/desktop-HEADLESS-2.ppm" 804020)" \
  "HEADLESS-2 background"

# shows_look OUTPUT LOOK: the output shows the saver, its desktop made into LOOK wherever no icon
# flies: at most ten icons of 32 x scale pixels differ, and some do (icons fly).
shows_look() {
  local s=${scale_of[$1]} result match total black
  shot "$1" "$HK_WORK/look.ppm" || return 1
  result=$(ppm look "$HK_WORK/desktop-$1.ppm" "$HK_WORK/look.ppm" "$2")
  match=$(field match "$result") total=$(field total "$result") black=$(field black "$result")
  LAST_LOOK="$1 $2: $result"
  [ "$match" -lt "$total" ] && [ "$match" -ge $((total - 10 * 32 * s * 32 * s)) ] || return 1
  # The dot patterns leave some of the desktop and blacken some.
  case $2 in dim) [ "$black" -gt $((total / 5)) ] && [ "$((match - black))" -gt $((total / 10)) ] ;; esac
}
# saver_up PID LOOK: both outputs show the saver in LOOK.
saver_up() {
  local out
  for out in "${outputs[@]}"; do
    wait_until 10 shows_look "$out" "$2" || fail "not the saver's $2 look on $out ($LAST_LOOK); stderr: $(stderr_of "$1")"
  done
}
desktop_back() {
  local out
  for out in "${outputs[@]}"; do
    wait_until 5 desktop_is "$out" || fail "$out does not show its desktop again"
  done
}

note "every look on both outputs, from the desktop each had before, and the desktop back after"
# BackState | the look
looks=("0 copy" "1 dim" "2 dim" "3 black" "4 negative")
for entry in "${looks[@]}"; do
  read -r state look <<<"$entry"
  settings "BackState=$state" Speed=50 StopOnKey=1
  hk_start pid /s
  saver_up "$pid" "$look"
  input key 57
  expect_exit "$pid" 0 5
  desktop_back
done

note "without X: the X window modes say so and end with 0; a forced display system is obeyed"
# environment | arguments | exit code | a part of what stderr says ("" for nothing)
cases=(
  "|/p 1234|0|X window"
  "XSCREENSAVER_WINDOW=0x400001|--root|0|X window"
  "|--window-id 0x400001|0|X window"
  "HOVERKIN_DISPLAY_SYSTEM=x11|/s|1|X display"
  "HOVERKIN_DISPLAY_SYSTEM=wayland WAYLAND_DISPLAY=wayland-9|/s|1|wayland-9"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r environment arguments code says <<<"$entry"
  # shellcheck disable=SC2086
  spawn pid env $environment "$HOVERKIN" $arguments
  expect_exit "$pid" "$code" 5
  case $(stderr_of "$pid") in *"$says"*) ;; *) fail "'$environment $arguments' says: $(stderr_of "$pid")" ;; esac
  assert_eq 1 "$(stderr_of "$pid" | wc -l)" "lines on stderr of '$environment $arguments'"
done
settings BackState=3 Speed=50 StopOnKey=1
spawn pid env HOVERKIN_DISPLAY_SYSTEM=wayland "$HOVERKIN" /s
saver_up "$pid" black
input key 57
expect_exit "$pid" 0 5
desktop_back

note "the pointer is hidden over the saver"
# Black look: the pointer's box turns black once no icon passes over it.
settings BackState=3 Speed=50 StopOnKey=1
hk_start pid /s
saver_up "$pid" black
box_black() {
  shot HEADLESS-1 "$HK_WORK/box.ppm" && [ "$(ppm count "$HK_WORK/box.ppm" 000000 "${cursor_box[@]}")" = 1600 ]
}
wait_until 5 box_black || fail "the pointer shows over the saver"
input key 57
expect_exit "$pid" 0 5
desktop_back

note "a compositor without screen copy: the desktop unchanged is black, said once on stderr"
# The same sway behind a socket that hides its screen copy from the saver.
spawn filter "$HK_WLFILTER" "$runtime/hk-no-copy" "$runtime/$WAYLAND_DISPLAY" zwlr_screencopy_manager_v1
wait_until 5 grep -q ready "$HK_WORK/$filter.out" || fail "wlfilter: $(stderr_of "$filter")"
settings BackState=0 Speed=50 StopOnKey=1
spawn pid env WAYLAND_DISPLAY=hk-no-copy "$HOVERKIN" /s
saver_up "$pid" black
input key 57
expect_exit "$pid" 0 5
case $(stderr_of "$pid") in *"offers no screen copy"*"the backdrop is black"*) ;;
*) fail "without screen copy, stderr says: $(stderr_of "$pid")" ;; esac
assert_eq 1 "$(stderr_of "$pid" | wc -l)" "lines on stderr without screen copy"
kill "$filter"
desktop_back

note "icons from a file with a 32x32 and a 64x64 entry: the closest to each output's icon size"
icons=$HK_WORK/icons
mkdir -p "$icons"
write_two_entry_icon "$HK_WORK/two.ico" 32 ff8000 64 0080ff
# shellcheck disable=SC2046
copies "$HK_WORK/two.ico" "$icons" $(printf 'i%02d.ico ' $(seq 60))
settings IconSelect=1 "IconDir=$icons" BackState=3 Speed=50 StopOnKey=1
hk_start pid /s
saver_up "$pid" black
# output | colour shown | colour never shown | the common length of its runs
for entry in "HEADLESS-1 ff8000 0080ff 32" "HEADLESS-2 0080ff ff8000 64"; do
  read -r out shown hidden side <<<"$entry"
  squares() {
    shot "$out" "$HK_WORK/icons.ppm" && [ "$(ppm runs "$HK_WORK/icons.ppm" "$shown")" = "$side" ] &&
      [ "$(ppm count "$HK_WORK/icons.ppm" "$hidden")" = 0 ]
  }
  wait_until 5 squares ||
    fail "$out: no squares of $side pixels in $shown (runs $(ppm runs "$HK_WORK/icons.ppm" "$shown"), $(ppm count "$HK_WORK/icons.ppm" "$hidden") of $hidden)"
done
input key 57
expect_exit "$pid" 0 5

note "the loading notice stands on an output while the icons load, and no backdrop holds it"
# Large PNG icons, each slow to decode: the scan lasts long enough to look at the notice.
mkdir -p "$HK_WORK/slow"
write_png_icon "$HK_WORK/slow.ico" ff8000 1024
# shellcheck disable=SC2046
copies "$HK_WORK/slow.ico" "$HK_WORK/slow" $(printf 'slow%03d.ico ' $(seq 100))
settings IconSelect=1 "IconDir=$HK_WORK/slow" BackState=0 Speed=50 StopOnKey=1
# notice_on OUTPUT W H: the centre of the output (W x H pixels) is the notice's white client area
# (209 x 91 logical pixels, the text on it aside).
notice_on() {
  shot "$1" "$HK_WORK/notice.ppm" &&
    [ "$(ppm count "$HK_WORK/notice.ppm" ffffff $(($2 / 2 - 90)) $(($3 / 2 - 40)) 180 80)" -gt 9000 ]
}
notice_shown() { notice_on HEADLESS-1 640 480 || notice_on HEADLESS-2 800 600; }
hk_start pid /s
wait_until 10 notice_shown || fail "no loading notice on either output"
saver_up "$pid" copy
input key 57
expect_exit "$pid" 0 5
desktop_back

note "the stop rules, each on and off"
# what | settings | the input (after the saver is up and its first ten frames) | ends
pointer_home
rules=(
  "key on|StopOnKey=1|key 30|yes"
  "key off|StopOnKey=0|key 30|no"
  "move on|StopOnMouseMove=1|move 7 5|yes"
  "move off|StopOnMouseMove=0|move 7 5|no"
  "move on, on the second output|StopOnMouseMove=1|to 840 150 1040 480|yes"
  "left click on|StopOnMouseClick=1|click 1|yes"
  "left click off|StopOnMouseClick=0|click 1|no"
  "right click|StopOnMouseClick=1|click 3|no"
  "left button only pressed|StopOnMouseClick=1|down 1|no"
)
for entry in "${rules[@]}"; do
  IFS='|' read -r what setting action ends <<<"$entry"
  note "  $what"
  # (The first of two entries wins.)
  settings "$setting" BackState=3 Speed=20 StopOnKey=0 StopOnMouseMove=0 StopOnMouseClick=0
  hk_start pid /s
  saver_up "$pid" black
  # Ten frames of 20 ms have passed (with room for a loaded machine where motion counts).
  case $action in move* | to*) sleep 1 ;; *) sleep 0.3 ;; esac
  input "$action"
  if [ "$ends" = yes ]; then
    expect_exit "$pid" 0 5
  else
    expect_running "$pid" 1
    kill -TERM "$pid"
    expect_exit "$pid" 0 5
  fi
  case $action in down*) input up 1 ;; esac
  pointer_home
  desktop_back
done

note "motion in the first ten frames does not end it"
settings BackState=3 Speed=1000 StopOnMouseMove=1 StopOnKey=0
hk_start pid /s
saver_up "$pid" black
input move 7 5
input move -7 -5
expect_running "$pid" 1
kill -TERM "$pid"
expect_exit "$pid" 0 5
desktop_back

# frames_on OUTPUT: icons move there (two shots a tenth of a second apart differ).
frames_on() {
  shot "$1" "$HK_WORK/f1.ppm" && sleep 0.1 && shot "$1" "$HK_WORK/f2.ppm" &&
    [ "$(ppm diff "$HK_WORK/f1.ppm" "$HK_WORK/f2.ppm")" -gt 0 ]
}

note "frames: the changed rectangles only, and a buffer never sent again before its release"
# From the requests and events libwayland logs (WAYLAND_DEBUG): the surfaces, their outputs, every
# attach, damage, commit and release.
settings BackState=1 Speed=20
WAYLAND_DEBUG=1 hk_start pid /s
saver_up "$pid" dim
log=$HK_WORK/$pid.err
# surface_of OUTPUT: the saver's wl_surface on that output ("wl_surface@N")
surface_of() {
  local output
  output=$(grep -o 'wl_output@[0-9]*\.name("'"$1"'")' "$log" | head -n 1 | cut -d. -f1)
  grep -o 'get_layer_surface(new id zwlr_layer_surface_v1@[0-9]*, wl_surface@[0-9]*, '"$output"', 3, "hoverkin")' "$log" |
    head -n 1 | grep -o 'wl_surface@[0-9]*'
}
s1=$(surface_of HEADLESS-1) s2=$(surface_of HEADLESS-2)
[ -n "$s1" ] && [ -n "$s2" ] || fail "no saver surfaces in the log"
# (sway 1.7 cannot power a headless output off: "output ... dpms off" fails to commit it.)
sleep 1
kill -TERM "$pid"
expect_exit "$pid" 0 5
# Each surface's first picture, and its first frame (which restores the whole backdrop), damage
# it whole; after them a frame damages only about what its icons touched (no more than their last
# and new places' area, 20 times 64 pixels square at scale 2), and a buffer goes out only once the
# compositor has released it since its last attach.
verdict=$(awk -v s1="$s1" -v s2="$s2" '
  function surface(line) { match(line, /wl_surface@[0-9]+/); return substr(line, RSTART, RLENGTH) }
  function fault(what) { if (faults++ < 5) bad = bad " " what }
  / -> wl_surface@[0-9]+\.attach\(wl_buffer@/ {
    match($0, /wl_buffer@[0-9]+/); b = substr($0, RSTART, RLENGTH)
    if (held[b]) fault(b "-attached-while-held")
    held[b] = 1
    attached[surface($0)] = 1
  }
  /[^>] wl_buffer@[0-9]+\.release\(\)/ { match($0, /wl_buffer@[0-9]+/); held[substr($0, RSTART, RLENGTH)] = 0 }
  / -> wl_buffer@[0-9]+\.destroy\(\)/ { match($0, /wl_buffer@[0-9]+/); held[substr($0, RSTART, RLENGTH)] = 0 }
  / -> wl_surface@[0-9]+\.damage_buffer\(/ {
    sf = surface($0)
    if (sf != s1 && sf != s2) next
    split(substr($0, index($0, "damage_buffer(") + 14), v, /[,) ]+/)
    damaged[sf] += v[3] * v[4]
    damages++
  }
  / -> wl_surface@[0-9]+\.commit\(\)/ {
    sf = surface($0)
    if (sf != s1 && sf != s2) next
    if (shown[sf] >= 2 && damaged[sf] > 20 * 64 * 64) fault(sf "-damaged-" damaged[sf])
    damaged[sf] = 0
    shown[sf] += attached[sf]; attached[sf] = 0; commits++
  }
  END { printf "commits=%d damages=%d faults=%d bad=%s\n", commits, damages, faults, (bad == "" ? "none" : bad) }
' "$log")
note "  $verdict"
case $verdict in *"bad=none"*) ;; *) fail "frames: $verdict" ;; esac
[ "$(field commits "$verdict")" -gt 50 ] || fail "too few frames: $verdict"
desktop_back

note "the ending signals end it with 0, also in a long frame's wait"
# signal | Speed
for entry in "TERM 50" "INT 50" "HUP 50" "TERM 100000"; do
  read -r signal speed <<<"$entry"
  settings BackState=3 "Speed=$speed"
  hk_start pid /s
  saver_up "$pid" black
  kill -"$signal" "$pid"
  expect_exit "$pid" 0 3
  desktop_back
done

note "one saver per session: a second start ends at once; the first's kill -9 frees the way"
settings BackState=4 Speed=50 StopOnKey=1
hk_start first /s
saver_up "$first" negative
hk_start second /s
expect_exit "$second" 0 3
assert_eq "" "$(stderr_of "$second")" "the second start's stderr"
running "$first" || fail "the first saver ended"
wait_until 3 frames_on HEADLESS-2 || fail "the first saver stopped drawing"
kill -KILL "$first"
desktop_back
hk_start third /s
saver_up "$third" negative
input key 57
expect_exit "$third" 0 5
desktop_back

note "an output added while it runs gets its saver, covered to its last pixel at scale 1.5"
# (sway 1.7 cannot remove a headless output: "output disable" keeps its wl_output and surfaces.)
settings BackState=3 Speed=50 StopOnKey=1 StopOnMouseMove=0
hk_start pid /s
saver_up "$pid" black
swaymsg create_output >/dev/null || fail "swaymsg create_output"
covered() {
  shot HEADLESS-3 "$HK_WORK/third.ppm" && [ "$(ppm count "$HK_WORK/third.ppm" 208040)" = 0 ] &&
    [ "$(ppm count "$HK_WORK/third.ppm" 000000)" -gt $((640 * 480 / 2)) ]
}
wait_until 10 covered ||
  fail "HEADLESS-3 not covered: $(ppm count "$HK_WORK/third.ppm" 208040) pixels of its background"
wait_until 3 frames_on HEADLESS-3 || fail "no icons fly on HEADLESS-3"
wait_until 3 frames_on HEADLESS-1 || fail "the saver stopped drawing on HEADLESS-1"
input key 57
expect_exit "$pid" 0 5
desktop_back
has_background() { shot HEADLESS-3 "$HK_WORK/third.ppm" && [ "$(ppm count "$HK_WORK/third.ppm" 208040)" -gt 0 ]; }
wait_until 5 has_background || fail "HEADLESS-3 shows no desktop again"

note "swayidle starts it after a second of idleness, and its later timeout still fires"
settings BackState=3 Speed=50 StopOnKey=1
rm -f "$HK_WORK/idle.pid" "$HK_WORK/idle-later"
spawn idler swayidle timeout 1 "sh -c 'echo \$\$ >$HK_WORK/idle.pid; exec $HOVERKIN /s'" \
  timeout 3 "touch $HK_WORK/idle-later"
wait_until 10 test -s "$HK_WORK/idle.pid" || fail "swayidle did not start the saver"
idle_saver=$(cat "$HK_WORK/idle.pid")
saver_up "$idle_saver" black
wait_until 10 test -e "$HK_WORK/idle-later" || fail "the later timeout did not fire while the saver ran"
kill -0 "$idle_saver" 2>/dev/null || fail "the saver ended before the later timeout"
input key 57
gone() { ! kill -0 "$idle_saver" 2>/dev/null; }
wait_until 5 gone || fail "the saver swayidle started did not end on a key"
kill -TERM "$idler"
expect_exit "$idler" 0 5
desktop_back

note "an output removed while it runs loses its saver, and the others go on"
# sway 1.7 removes no headless output, but a sway nested in this one has an output per window
# here, and closing a window removes that output.
printf '%s\n' "xwayland disable" "output WL-1 bg #204080 solid_color" \
  "output WL-2 bg #804020 solid_color" >"$HK_WORK/inner.conf"
(
  cd "$HK_WORK" &&
    exec "${as_sway_user[@]}" env -i "HOME=$HK_WORK/home" "XDG_RUNTIME_DIR=$runtime" \
      "WAYLAND_DISPLAY=$WAYLAND_DISPLAY" "PATH=/usr/bin:/bin" WLR_BACKENDS=wayland \
      WLR_RENDERER=pixman WLR_WL_OUTPUTS=2 sway -c "$HK_WORK/inner.conf"
) >"$HK_WORK/inner.log" 2>&1 &
inner_pid=$!
echo "$inner_pid" >>"$HK_WORK/pids"
inner_swaymsg() { SWAYSOCK=$(ls "$runtime"/sway-ipc.*."$inner_pid".sock) swaymsg "$@"; }
inner_up() {
  inner=$(cd "$runtime" && ls wayland-? | grep -vx "$WAYLAND_DISPLAY" | head -n 1) && [ -n "$inner" ] &&
    [ "$(inner_swaymsg -t get_outputs | grep -c '"name": "WL-')" = 2 ]
}
wait_until 10 inner_up || fail "the nested sway did not start: $(tail -3 "$HK_WORK/inner.log")"
inner_black() { # inner_black OUTPUT: mostly black (the saver's black look)
  WAYLAND_DISPLAY=$inner grim -t ppm -o "$1" "$HK_WORK/inner.ppm" &&
    [ "$(ppm count "$HK_WORK/inner.ppm" 000000)" -gt $(($(ppm size "$HK_WORK/inner.ppm" | tr ' ' '*') / 2)) ]
}
inner_moves() {
  WAYLAND_DISPLAY=$inner grim -t ppm -o WL-1 "$HK_WORK/i1.ppm" && sleep 0.1 &&
    WAYLAND_DISPLAY=$inner grim -t ppm -o WL-1 "$HK_WORK/i2.ppm" &&
    [ "$(ppm diff "$HK_WORK/i1.ppm" "$HK_WORK/i2.ppm")" -gt 0 ]
}
settings BackState=3 Speed=50
WAYLAND_DISPLAY=$inner hk_start pid /s
{ wait_until 10 inner_black WL-1 && wait_until 5 inner_black WL-2; } ||
  fail "no saver on the nested sway's outputs; stderr: $(stderr_of "$pid")"
swaymsg '[title="wlroots - WL-2"] kill' >/dev/null || fail "swaymsg kill WL-2"
wl2_gone() { ! inner_swaymsg -t get_outputs | grep -q '"name": "WL-2"'; }
wait_until 5 wl2_gone || fail "WL-2 did not go"
expect_running "$pid" 0.5
wait_until 3 inner_moves || fail "the saver stopped drawing on WL-1 when WL-2 went"
kill -TERM "$pid"
expect_exit "$pid" 0 5
assert_eq "" "$(stderr_of "$pid")" "the saver's stderr"
kill "$inner_pid"
wait "$inner_pid" 2>/dev/null
# The nested sway's windows took the focus, and the pointer with it.
pointer_home
desktop_back

note "/c with only WAYLAND_DISPLAY: the settings dialog as a Wayland window"
# This sway runs no Xwayland: any window of the dialog's title is a native one.
spawn dialog "$HOVERKIN" /c
dialog_up() { swaymsg -t get_tree | grep -q '"name": "ホバーキンの設定"'; }
wait_until 10 dialog_up || fail "no settings dialog on Wayland; stderr: $(stderr_of "$dialog")"
swaymsg -t get_tree | tr -d '\n' | grep -q '"app_id": "hoverkin"' || fail "the dialog has no app id hoverkin"
kill -TERM "$dialog"
wait_until 5 exited "$dialog" || fail "the dialog did not end on SIGTERM"

note "/a: its box as a Wayland window, dismissed with Enter"
spawn box "$HOVERKIN" /a
box_up() { swaymsg -t get_tree | tr -d '\n' | grep -q '"app_id": "hoverkin"'; }
wait_until 10 box_up || fail "no box on Wayland; stderr: $(stderr_of "$box")"
input key 28 # Enter
expect_exit "$box" 0 5

note "the compositor's end ends it with 0"
settings BackState=3 Speed=50
hk_start pid /s
saver_up "$pid" black
kill -KILL "$SWAY_PID"
wait "$SWAY_PID" 2>/dev/null
SWAY_PID=""
expect_exit "$pid" 0 5

echo "PASS: $(basename "$0")"
