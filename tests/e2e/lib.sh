# Helpers for the end-to-end scripts; harness.sh sources this before the script. Every wait polls
# with a timeout: nothing sleeps a fixed long time.

xp() { "$HK_XPROBE" "$@"; }

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
note() { echo "-- $*"; }

assert_eq() { # expected actual what
  [ "$1" = "$2" ] || fail "$3: expected '$1', got '$2'"
}

# wait_until SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds; false on timeout.
# COMMAND's words are expanded once, by the caller: a condition on a value that changes is a
# function that asks for the value each time (count_is, not test "$(xp count ...)" = N).
wait_until() {
  local deadline=$(($(date +%s%N) + ${1%.*} * 1000000000)) && shift
  until "$@" >/dev/null 2>&1; do
    [ "$(date +%s%N)" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# The settings file of this test: settings Speed=1000 StopOnKey=0 ...
settings() {
  {
    echo "[Hoverkin]"
    for entry in "$@"; do echo "$entry"; done
  } >"$XDG_CONFIG_HOME/Hoverkin.INI"
}

# Starts a background program (not a shell function: the pid must be the program's) and records
# it for the harness to end. Its pid goes to the
# variable named by $1; its exit status, once it has ended, to $HK_WORK/<pid>.status, its output
# to <pid>.out and <pid>.err.
spawn() {
  local -n spawned_pid=$1 && shift
  local tag=$HK_WORK/spawn.$RANDOM$RANDOM
  (
    "$@" >"$tag.out" 2>"$tag.err" &
    child=$!
    echo "$child" >"$tag.pid"
    wait "$child"
    echo $? >"$tag.status"
  ) 2>/dev/null &
  until [ -s "$tag.pid" ]; do sleep 0.01; done
  spawned_pid=$(cat "$tag.pid")
  for f in out err; do ln -s "$tag.$f" "$HK_WORK/$spawned_pid.$f"; done
  ln -s "$tag.status" "$HK_WORK/$spawned_pid.status"
  echo "$spawned_pid" >>"$HK_WORK/pids"
}

# hk_start VAR ARGS...: the program with ARGS, in the background.
hk_start() {
  local var=$1 && shift
  spawn "$var" "$HOVERKIN" "$@"
}

exited() { [ -e "$HK_WORK/$1.status" ]; }
# doing PID: what a process is doing, for a failure to say more than that it runs: its state,
# the kernel function it waits in, and the grabs held on the display.
doing() {
  printf 'state %s, waiting in %s, %s' "$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null)" \
    "$(cat "/proc/$1/wchan" 2>/dev/null)" "$(xp grabs 2>/dev/null)"
}
running() { ! exited "$1"; }
stderr_of() { cat "$HK_WORK/$1.err"; }

# expect_exit PID CODE [SECONDS]: the process ends within SECONDS (default 10) with CODE.
expect_exit() {
  wait_until "${3:-10}" exited "$1" ||
    fail "pid $1 still running after ${3:-10} s ($(doing "$1")); stderr: $(stderr_of "$1")"
  local code
  code=$(cat "$HK_WORK/$1.status")
  [ "$code" = "$2" ] || fail "pid $1 ended with $code, expected $2; stderr: $(stderr_of "$1")"
}

# expect_running PID SECONDS: the process is still there after SECONDS.
expect_running() {
  sleep "$2"
  running "$1" || fail "pid $1 ended early with $(cat "$HK_WORK/$1.status"); stderr: $(stderr_of "$1")"
}

# The id of a viewable top-level window of WM_CLASS class $1 (the first, if several).
viewable_of_class() {
  local id
  for id in $(xp class "$1"); do
    case "$(xp info "$id")" in *map=viewable*) echo "$id" && return 0 ;; esac
  done
  return 1
}

# wait_class CLASS [SECONDS]: waits for a viewable window of that class; prints its id.
wait_class() {
  wait_until "${2:-10}" viewable_of_class "$1" || fail "no window of class $1"
  viewable_of_class "$1"
}

# wait_named NAME [SECONDS]: waits for a viewable window of that name; prints its id.
has_named() { [ -n "$(xp named "$1")" ]; }
no_named() { [ -z "$(xp named "$1")" ]; }
cursor_is() { [ "$(xp cursor)" = "$1" ]; }
wait_named() {
  wait_until "${2:-10}" has_named "$1" || true
  local id
  id=$(xp named "$1" | head -n 1)
  [ -n "$id" ] || fail "no window named '$1'"
  echo "$id"
}

# A started saver, ready for input: its window is up, covers the screen and has the focus or, where
# a window manager keeps the focus for itself, holds the keyboard and the pointer.
# start_saver VAR ARGS...
start_saver() {
  local -n saver_pid=$1 && shift
  hk_start saver_pid "$@"
  local id
  id=$(wait_class TDesktopWindow)
  wait_until 5 input_ready "$id" || fail "the saver never took the input"
}
grabs_are() { [ "$(xp grabs)" = "$1" ]; }
input_ready() { focus_is "$1" || grabs_are "keyboard=held pointer=held"; }
focus_is() { [ "$(xp focus)" = "$1" ]; }
top_is() { [ "$(xp top)" = "$1" ]; }

field() { # field NAME "k=v k=v ...": the value of NAME
  local pair
  for pair in $2; do
    [ "${pair%%=*}" = "$1" ] && echo "${pair#*=}" && return 0
  done
  return 1
}

key() { xdotool key --clearmodifiers "$@"; }
move() { xdotool mousemove "$@"; }
click() { xdotool click "$@"; }

# start_host VAR X Y W H: a plain window of another program (a preview host); its id goes to VAR,
# the pid of its owner to VAR_pid. Killing the owner destroys the window.
start_host() {
  local -n host_id=$1
  local owner
  spawn owner "$HK_XPROBE" host "$2" "$3" "$4" "$5"
  wait_until 5 test -s "$HK_WORK/$owner.out" || fail "no host window"
  host_id=$(head -n 1 "$HK_WORK/$owner.out")
  printf -v "$1_pid" '%s' "$owner"
}

# The saver window inside a host, once it is there and viewable.
preview_child() {
  local child
  for child in $(xp children "$1"); do
    case "$(xp info "$child")" in *map=viewable*class=TDesktopWindow*) echo "$child" && return 0 ;; esac
  done
  return 1
}
wait_preview() { # wait_preview HOST: prints the child's id
  wait_until 10 preview_child "$1" || fail "no preview window inside host $1"
  preview_child "$1"
}
# moves_in X Y W H: the area's pixels change within a tenth of a second (icons flying).
moves_in() {
  xp shot "$HK_WORK/m1.ppm" "$1" "$2" "$3" "$4" && sleep 0.1 && xp shot "$HK_WORK/m2.ppm" "$1" "$2" "$3" "$4" &&
    [ "$(field inside "$(xp compare "$HK_WORK/m1.ppm" "$HK_WORK/m2.ppm" 0 0 "$3" "$4")")" -gt 0 ]
}
# wait_drawing HOST X Y W H: a saver draws straight into the daemon's window HOST, which lies at
# X Y W H of the screen: icons fly there, and the saver made no window inside it.
wait_drawing() {
  wait_until 10 moves_in "$2" "$3" "$4" "$5" || fail "nothing moves inside window $1"
  assert_eq "" "$(xp children "$1")" "windows of the saver inside window $1"
}
saver_is() { [ "$(xp saver)" = "$1" ]; }
pixel_is() { [ "$(xp pixel "$1" "$2")" = "$3" ]; }
# count_is X Y W H RRGGBB N: N pixels of that colour in the rectangle.
count_is() { [ "$(xp count "$1" "$2" "$3" "$4" "$5")" = "$6" ]; }
# expect_pixels "X Y RRGGBB" ...: each point of the screen shows its colour (within 5 s).
expect_pixels() {
  local entry x y colour
  for entry in "$@"; do
    read -r x y colour <<<"$entry"
    wait_until 5 pixel_is "$x" "$y" "$colour" || fail "pixel ($x, $y): expected $colour, got $(xp pixel "$x" "$y")"
  done
}

# Icon files for the icon collection. write_icon FILE RRGGBB: one 32x32 32-bit image, every pixel
# opaque in that colour. write_png_icon FILE RRGGBB SIDE: one PNG image SIDE pixels square (a large
# one is slow to decode, though the file is small).
write_icon() {
  local c=$2
  {
    printf '\x00\x00\x01\x00\x01\x00' # header: an icon file of one image
    printf '\x20\x20\x00\x00\x01\x00\x20\x00\xa8\x10\x00\x00\x16\x00\x00\x00' # its entry
    printf '\x28\x00\x00\x00\x20\x00\x00\x00\x40\x00\x00\x00\x01\x00\x20\x00' # BMP header
    printf '\x00%.0s' {1..24}
    # shellcheck disable=SC2059
    printf "\\x${c:4:2}\\x${c:2:2}\\x${c:0:2}\\xff%.0s" {1..1024} # BGRA pixels
    printf '\x00%.0s' {1..128} # AND mask: all opaque
  } >"$1"
}
write_png_icon() {
  local png=$1.png size
  /usr/bin/convert -size "$3x$3" "xc:#$2" "PNG32:$png" || fail "convert could not make $png"
  size=$(stat -c %s "$png")
  {
    printf '\x00\x00\x01\x00\x01\x00\x00\x00\x00\x00\x01\x00\x20\x00'
    # shellcheck disable=SC2059
    printf "$(printf '\\x%02x' $((size & 255)) $((size >> 8 & 255)) $((size >> 16 & 255)) \
      $((size >> 24 & 255)))"
    printf '\x16\x00\x00\x00'
    cat "$png"
  } >"$1"
  rm -f "$png"
}
# write_two_entry_icon FILE SIDE1 RRGGBB1 SIDE2 RRGGBB2: one icon file of two 32-bit square
# images in that order, each opaque in its colour (for the choice of the entry closest to a size).
bytes() { printf '%b' "$(printf '\\x%02x' "$@")"; }
le16() { bytes $(($1 & 255)) $(($1 >> 8 & 255)); }
le32() { le16 $(($1 & 65535)) && le16 $(($1 >> 16)); }
entry_size() { echo $((40 + $1 * $1 * 4 + $1 * $1 / 8)); }
icon_entry() { # SIDE RRGGBB: the image's BMP header, pixels and AND mask
  local side=$1 c=$2 pixels="" i
  le32 40 && le32 "$side" && le32 $((2 * side)) && le16 1 && le16 32 && printf '\x00%.0s' {1..24}
  for ((i = 0; i < side * side; ++i)); do pixels+="\\x${c:4:2}\\x${c:2:2}\\x${c:0:2}\\xff"; done
  printf '%b' "$pixels"
  printf '\x00%.0s' $(seq $((side * side / 8)))
}
write_two_entry_icon() {
  local first second
  first=$(entry_size "$2") second=$(entry_size "$4")
  {
    le16 0 && le16 1 && le16 2
    bytes "$2" "$2" 0 0 && le16 1 && le16 32 && le32 "$first" && le32 38
    bytes "$4" "$4" 0 0 && le16 1 && le16 32 && le32 "$second" && le32 $((38 + first))
    icon_entry "$2" "$3"
    icon_entry "$4" "$5"
  } >"$1"
}
# copies FILE DIR NAME... : FILE copied into DIR under each NAME, in one process.
copies() {
  local file=$1 dir=$2 && shift 2
  (cd "$dir" && tee "$@" <"$file" >/dev/null)
}

# artifact NAME: a path under the build's e2e-artifacts folder, which outlives the test.
artifact() {
  local dir=${HK_BUILD:-$PWD}/e2e-artifacts
  mkdir -p "$dir" && echo "$dir/$1"
}
