# While the saver runs, the monitors still power down at the user's DPMS timeouts: refusing the
# server's screen saver must not hold off its power saving. Xvfb has no DPMS; this test runs its
# own Xorg with the dummy video driver (no hardware), given power saving by xorg_dpms_audit. Xorg
# needs root here; elsewhere the test is skipped.
if [ "$(id -u)" != 0 ] || [ ! -x /usr/lib/xorg/Xorg ] ||
  [ ! -e /usr/lib/xorg/modules/drivers/dummy_drv.so ]; then
  echo "SKIP: needs root, Xorg and its dummy video driver"
  exit 77
fi
: "${HK_DPMS_AUDIT:?}"
cat >"$HK_WORK/xorg.conf" <<'CONF'
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 16384
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0 - 1000.0
  VertRefresh 5.0 - 200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "640x480"
  EndSubSection
EndSection
CONF
LD_AUDIT=$HK_DPMS_AUDIT /usr/lib/xorg/Xorg -config "$HK_WORK/xorg.conf" \
  -logfile "$HK_WORK/xorg.log" -noreset -nolisten tcp -displayfd 4 4>"$HK_WORK/xorg.display" \
  >/dev/null 2>&1 &
xorg=$!
trap 'kill "$xorg" 2>/dev/null; wait "$xorg" 2>/dev/null' EXIT
wait_until 20 test -s "$HK_WORK/xorg.display" || fail "Xorg did not start: $(tail "$HK_WORK/xorg.log")"
export DISPLAY=":$(head -n 1 "$HK_WORK/xorg.display")"
monitor() { xset q | sed -n 's/^ *Monitor is //p'; }
monitor_is() { [ "$(monitor)" = "$1" ]; }
wait_until 10 monitor_is On || fail "no power saving on this server: $(xset q | tail -n 3)"

# The server's saver starts after one idle second, the monitors go off after three.
xset s 1 1
xset dpms 0 0 3
note "without the saver"
move 10 10
wait_until 10 monitor_is Off || fail "the monitor never powers down here"
move 20 20
wait_until 5 monitor_is On || fail "the monitor does not wake"

note "while the saver runs"
start_saver saver /s
move 30 30  # wakes the monitor; the saver ignores moves during its first ten frames
wait_until 5 monitor_is On || fail "the monitor does not wake"
wait_until 10 monitor_is Off || fail "the monitor stays on while the saver runs"
running "$saver" || fail "the saver ended"
state=$(xp saver)
[ "$state" != on ] || fail "the server's own screen saver started"
key a
expect_exit "$saver" 0
