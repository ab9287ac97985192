# What the saver shows behind its icons is the screen as it was before the saver came up, taken
# before its own window (and the loading notice) reached the screen: the test pattern and another
# program's window, plain, as a negative or black. A preview shows what lay under it: its host.
# Speed=100000 keeps the run in its first frame, whose icons are still within 32 pixels of the
# edges: the points looked at lie farther in.
xp pattern
start_host other 400 300 64 48  # background 336699
for entry in "0|ff0000 00ff00 0000ff 336699" "4|00ffff ff00ff ffff00 cc9966" \
  "3|000000 000000 000000 000000"; do
  IFS='|' read -r state colours <<<"$entry"
  read -r red green blue window <<<"$colours"
  note "BackState=$state"
  settings "BackState=$state" Speed=100000
  start_saver saver /s
  # (300, 250) lies where the loading notice was, in the middle of the screen.
  expect_pixels "160 120 $red" "480 120 $green" "160 360 $blue" "430 320 $window" "300 250 $blue"
  kill "$saver"  # a key would end it only after the frame's 100 s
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
