# What the saver shows behind its icons is the screen as it was before the saver came up, taken
# before its own window (and the loading notice) reached the screen: the test pattern and another
# program's window, plain, dimmed by a dot pattern, black, as a negative, or not at all (white).
# A preview shows what lay under it: its host.
#
# Speed=100000 keeps the run in its first frame, whose icons lie at their launch places: rows 0 to
# 31 and 447 to 478, columns 0 to 31 and 607 to 638 of the 640x480 screen. The points looked at lie
# either 34 pixels or more inside, or on the last column (639) and the last row (479), which no
# launched icon reaches: there the black frame of the dimmed looks shows.
#
# The screen: quadrants ff0000, 00ff00 (x >= 320), 0000ff (y >= 240), ffffff (both), a grey
# (808080) grid on every 64th column and row, the window 336699 at x 400-463, y 300-347.
xp pattern
start_host other 400 300 64 48 # background 336699
xp shot "$HK_WORK/screen.ppm"

# Points where the frame would show the screen if it were missing (x + y odd for the checkerboard,
# x and y both odd for the sparser pattern): black in both dimmed looks.
frame="639 0 000000|639 1 000000|639 2 000000|639 301 000000|639 478 000000|0 479 000000"
frame+="|1 479 000000|2 479 000000|301 479 000000|639 479 000000"

# state | "X Y RRGGBB" points (the notice lay around (300, 250), in the middle of the screen)
cases=(
  "0|160 120 ff0000|480 120 00ff00|160 360 0000ff|430 320 336699|300 250 0000ff|639 2 00ff00
   |639 301 ffffff|301 479 0000ff|0 479 808080|639 479 ffffff"
  "4|160 120 00ffff|480 120 ff00ff|160 360 ffff00|430 320 cc9966|300 250 ffff00|639 2 ff00ff
   |639 301 000000|301 479 ffff00|0 479 7f7f7f|639 479 000000"
  "1|160 120 000000|161 120 ff0000|480 120 000000|481 120 00ff00|161 360 0000ff|160 360 000000
   |431 320 336699|430 320 000000|128 101 808080|300 250 000000|301 250 0000ff|41 42 ff0000
   |42 42 000000|$frame"
  "2|161 121 ff0000|160 121 000000|161 120 000000|160 120 000000|481 121 00ff00|161 361 0000ff
   |431 321 336699|430 321 000000|41 41 ff0000|42 41 000000|41 42 000000|42 42 000000
   |301 249 0000ff|$frame"
  "3|160 120 000000|480 120 000000|160 360 000000|430 320 000000|300 250 000000|$frame"
  "5|160 120 ffffff|430 320 ffffff|300 250 ffffff|639 0 ffffff|639 301 ffffff|301 479 ffffff
   |0 479 ffffff|639 479 ffffff"
  "-1|160 120 ffffff|430 320 ffffff|300 250 ffffff|639 0 ffffff|639 301 ffffff|301 479 ffffff
   |0 479 ffffff|639 479 ffffff"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r -a points <<<"${entry//$'\n'/}"
  state=${points[0]}
  note "BackState=$state"
  settings "BackState=$state" Speed=100000
  start_saver saver /s
  expect_pixels "${points[@]:1}"
  case $state in
    0) # The whole inside is the screen as it was: no trace of the notice or of our window.
      xp shot "$HK_WORK/saver.ppm"
      differ=$(xp compare "$HK_WORK/screen.ppm" "$HK_WORK/saver.ppm" 34 34 572 412)
      assert_eq 0 "$(field inside "$differ")" "pixels of the plain look that differ from the screen" ;;
    3) assert_eq 000000 "$(xp uniform 34 34 572 412)" "the black look's inside" ;;
    5 | -1) assert_eq ffffff "$(xp uniform 34 34 572 412)" "the white look's inside" ;;
  esac
  kill "$saver" # a key would end it only after the frame's 100 s
  expect_exit "$saver" 0
done

note "a preview shows its host's own picture"
start_host host 100 80 200 150
settings BackState=4 Speed=100000
hk_start preview /p "$host"
wait_preview "$host" >/dev/null
expect_pixels "200 155 cc9966" "160 130 cc9966"
kill "$host_pid"
expect_exit "$preview" 0
