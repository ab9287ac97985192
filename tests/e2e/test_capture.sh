# The screen capture the backdrop is taken with: the root window's pixels as 0xFFRRGGBB, through
# shared memory and through plain image requests alike, black beyond the screen. xprobe paints
# the test pattern: quadrants red, green, blue, white, a grey grid line every 64 pixels.

# The captured pixels at the given points, on one line.
capture() { "$HK_CAPTURE_PROBE" "$@" | paste -sd ' '; }

xp pattern
start_host other 400 300 40 30  # a window on the desktop (its background is 336699)
for method in auto shm get; do
  note "capture by $method"
  # Whole screen: pixel (x, y) of the capture is the screen's (x, y).
  got=$(capture "$method" 0 0 640 480 10 10 330 10 10 250 330 250 0 0 64 100 639 479 410 310)
  expected="ffff0000 ff00ff00 ff0000ff ffffffff ff808080 ff808080 ffffffff ff336699"
  assert_eq "$expected" "$got" "$method: whole screen"
  # A rectangle reaching beyond the bottom-right corner: the rest is black.
  got=$(capture "$method" 600 440 100 100 5 5 39 39 40 5 5 40 99 99)
  expected="ffffffff ffffffff ff000000 ff000000 ff000000"
  assert_eq "$expected" "$got" "$method: beyond the screen"
  # Starting left of and above the screen.
  got=$(capture "$method" -10 -10 30 30 0 0 9 9 10 10 15 15)
  expected="ff000000 ff000000 ff808080 ffff0000"
  assert_eq "$expected" "$got" "$method: before the screen"
  # Wholly off the screen: all black.
  got=$(capture "$method" 700 500 8 8 0 0 7 7)
  assert_eq "ff000000 ff000000" "$got" "$method: off the screen"
done
