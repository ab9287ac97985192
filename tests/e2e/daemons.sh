# Helpers for the tests that run Hoverkin under the screen-saver daemons and lockers; sourced by
# those scripts after lib.sh.
#
# The daemons refuse to run modes as root, so as root everything they start runs as the system
# user "nobody" with a HOME of the test's own; Hoverkin is installed (cmake --install) into a
# folder of the test that this user can read.

daemon_setup() {
  chmod 0755 "$HK_WORK"
  HK_PREFIX=$HK_WORK/prefix
  cmake --install "$HK_BUILD" --prefix "$HK_PREFIX" >"$HK_WORK/install.log" 2>&1 ||
    fail "cmake --install: $(cat "$HK_WORK/install.log")"
  HK_HOME=$HK_WORK/home
  mkdir -p "$HK_HOME"
  HK_USER_RUNTIME=$HK_WORK/user-runtime
  mkdir -m 0700 "$HK_USER_RUNTIME"
  AS_USER=(env -i "HOME=$HK_HOME" "DISPLAY=$DISPLAY" "PATH=$HK_PREFIX/bin:/usr/bin:/bin"
    "XDG_CONFIG_HOME=$XDG_CONFIG_HOME" "XDG_RUNTIME_DIR=$HK_USER_RUNTIME" "LANG=C.UTF-8")
  [ "$(id -u)" -ne 0 ] || AS_USER=(setpriv --reuid=nobody --regid=nogroup --clear-groups "${AS_USER[@]}")
  if [ "$(id -u)" -eq 0 ]; then
    chown nobody "$HK_HOME" "$HK_USER_RUNTIME"
    chmod -R o+rX "$XDG_CONFIG_HOME"
  fi
  # The desktop: four coloured quarters; two monitors side by side, 320x480 each.
  xp pattern
  xrandr --setmonitor hk-left 320/85x480/127+0+0 screen >/dev/null &&
    xrandr --setmonitor hk-right 320/85x480/127+320+0 none >/dev/null ||
    fail "xrandr --setmonitor"
}

# as_user COMMAND...: COMMAND as the daemons' user, in its environment. For spawn, which needs
# the program's own pid, "${AS_USER[@]}" COMMAND... does the same without a shell function.
as_user() { "${AS_USER[@]}" "$@"; }

# The hoverkin processes on this test's display.
hoverkins() {
  local pid
  for pid in $(pgrep -x hoverkin); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "DISPLAY=$DISPLAY\(\.0\)\?" && echo "$pid"
  done
}
hoverkin_count_is() { [ "$(hoverkins | wc -l)" -eq "$1" ]; }
# Each Hoverkin left, with what it is doing, for a failure to say more than that it runs.
hoverkins_doing() {
  local pid
  for pid in $(hoverkins); do printf '%s (%s) ' "$pid" "$(doing "$pid")"; done
}

# expect_monitor NAME X COLOUR: the monitor at X (320 wide, 480 high) shows Hoverkin: icons flying
# and, where COLOUR is given, the desktop's top quarter there (COLOUR) dimmed by black dots.
expect_monitor() {
  if [ -n "${3:-}" ]; then
    dimmed() {
      own=$(xp count "$1" 0 320 240 "$2")
      black=$(xp count "$1" 0 320 240 000000)
      [ "$own" -gt 20000 ] && [ "$black" -gt 20000 ]
    }
    local own black
    wait_until 10 dimmed "$2" "$3" || fail "$1 monitor: no dimmed desktop ($own pixels of $3, $black black)"
  fi
  wait_until 10 moves_in "$2" 0 320 480 || fail "$1 monitor: no icons flying"
}

# expect_unchanged_over SECONDS X Y W H: the area shows the same pixels all that time (nothing
# draws over it).
# holds_still SECONDS X Y W H: whether the area stays as it is for that long (a predicate).
holds_still() {
  xp shot "$HK_WORK/s0.ppm" "$2" "$3" "$4" "$5" || return 1
  sleep "$1"
  xp shot "$HK_WORK/s1.ppm" "$2" "$3" "$4" "$5" || return 1
  [ "$(xp compare "$HK_WORK/s0.ppm" "$HK_WORK/s1.ppm" 0 0 "$4" "$5")" = "inside=0 outside=0" ]
}
expect_unchanged_over() {
  local end=$(($(date +%s%N) + $1 * 1000000000))
  xp shot "$HK_WORK/u0.ppm" "$2" "$3" "$4" "$5" || fail "no shot"
  while [ "$(date +%s%N)" -lt "$end" ]; do
    xp shot "$HK_WORK/u1.ppm" "$2" "$3" "$4" "$5"
    assert_eq "inside=0 outside=0" "$(xp compare "$HK_WORK/u0.ppm" "$HK_WORK/u1.ppm" 0 0 "$4" "$5")" \
      "changed pixels in $2,$3 ${4}x$5"
    sleep 0.1
  done
}
