# The full-screen saver's first picture is drawn by the X server: the captured screen put up, the
# look drawn over it there. That picture is the backdrop the saver then makes itself, pixel for
# pixel, in every look: the dot patterns and their black frame, the negative, black, white. The
# screen the server takes for it is the one a plain capture gets.
#
# The window lies off the screen's origin and its size is no multiple of the 8-pixel patterns, so
# the patterns' anchoring and the frame's right and bottom edges show; under it are the test
# pattern's four colours, its grid and another program's window.
xp pattern
start_host other 400 300 64 48 # background 336699
# The screen is taken before a notice of ours comes over it and the window is mapped (as under a
# compositing manager), or through the mapped window, which shows the screen until the look is
# drawn, but for the notice's part, taken before: the notice is in no picture.
want="0 differ=0 taken=0 1 differ=0 taken=0 2 differ=0 taken=0 3 differ=0 taken=0"
want+=" 4 differ=0 taken=0 5 differ=0 taken=0 -1 differ=0 taken=0"
for order in before shown; do
  got=$(timeout 20 "$HK_LOOK_PROBE" "$order" 3 5 629 470 0 1 2 3 4 5 -1 | paste -sd ' ')
  assert_eq "$want" "$got" "pixels of the server's first picture ($order) that differ from the saver's backdrop"
done

# Under a compositing manager the saver takes the screen before its window is mapped: the picture
# is the same, without the notice.
note "a compositing manager runs"
spawn compositor "$HK_XPROBE" own _NET_WM_CM_S0
wait_until 5 grep -q owned "$HK_WORK/$compositor.out" || fail "no compositing manager's selection"
settings BackState=1 Speed=100000
start_saver saver /s
expect_pixels "161 120 ff0000" "160 120 000000" "301 250 0000ff" "300 250 000000" \
  "431 320 336699" "430 320 000000"
kill "$saver"
expect_exit "$saver" 0
kill "$compositor"

# A server short of memory refuses the pixmap the screen would be taken into. The saver then
# copies the screen itself, says so once on stderr, and shows the same picture. The server is
# held to its present size plus about 11 MiB: room for the saver's frame buffer in shared memory
# (8 MiB at 1920x1080), none for a second screen-sized pixmap beside it.
note "the server has no room for a copy of the screen"
start_xvfb "$HK_WORK/xvfb-short.log" 1920x1080x24 || fail "no second X server"
xp pattern
settings BackState=1 Speed=100000
dimmed() { # dimmed NAME: the saver's whole first picture into NAME.ppm; its stderr into NAME.err
  start_saver saver /s
  xp await TDesktopWindow 100 100 000000 10 >/dev/null || fail "no dimmed picture"
  # The screen's image for the shot takes the server as much memory again.
  prlimit --pid "$XVFB_PID" --as=unlimited:unlimited
  xp shot "$HK_WORK/$1.ppm"
  kill "$saver"
  expect_exit "$saver" 0
  stderr_of "$saver" >"$HK_WORK/$1.err"
}
# The short run first, on the fresh server: once it has held a pixmap that large, its heap may
# keep the room, and the limit would hold nothing back.
size_kib=$(awk '/VmSize/ { print $2 }' "/proc/$XVFB_PID/status")
prlimit --pid "$XVFB_PID" --as=$(((size_kib + 11 * 1024) * 1024)):unlimited
dimmed copied_by_client
assert_eq "hoverkin: the X server has no room for a copy of the screen; the saver copies it itself" \
  "$(cat "$HK_WORK/copied_by_client.err")" "stderr"
dimmed drawn_by_server
[ ! -s "$HK_WORK/drawn_by_server.err" ] || fail "stderr: $(cat "$HK_WORK/drawn_by_server.err")"
# The icons of the first frame lie along the edges: the inside is the backdrop alone.
differ=$(xp compare "$HK_WORK/drawn_by_server.ppm" "$HK_WORK/copied_by_client.ppm" 34 34 1852 1012)
assert_eq 0 "$(field inside "$differ")" "pixels of the client's picture that differ from the server's"
