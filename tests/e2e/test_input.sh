# Which input ends the saver: any key (Alt combinations too) while StopOnKey is on, a left click
# (a right one never), mouse movement only once ten frames have passed. Frames back to back
# (Speed=0) still leave room for input.

# case: settings | harmless input (the saver must survive it) | input that ends it. Where the
# mouse is not the point, StopOnMouseMove is off: a click may come with a move, and a busy machine
# may have passed the first ten frames by then.
cases=(
  "|                     |key a"
  "|                     |key alt+x"
  "|                     |key Alt_L"
  "StopOnMouseMove=0|click 3|click 1"
  "StopOnKey=0 StopOnMouseMove=0|key a|click 1"
  "StopOnKey=0 StopOnMouseMove=0|key alt+x|click 1"
  "StopOnMouseClick=0 StopOnMouseMove=0|click 1|key Escape"
  "StopOnKey=0 StopOnMouseClick=0 Speed=10|key a|move 100 100"
  "Speed=0|                  |key a"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r config harmless ending <<<"$entry"
  note "settings [$config]: survives [$harmless], ends on [$ending]"
  # shellcheck disable=SC2086
  settings $config
  move 5 5
  start_saver saver /s
  if [ -n "${harmless// /}" ]; then
    # shellcheck disable=SC2086
    $harmless
    expect_running "$saver" 0.5
  fi
  # shellcheck disable=SC2086
  $ending
  expect_exit "$saver" 0 5
done
