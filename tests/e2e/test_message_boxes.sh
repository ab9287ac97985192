# The boxes that end a run: "/p" with no integer shows the last-resort box "ｱﾌﾟﾘｹｰｼｮﾝ ｴﾗｰ" and
# ends with 1 once it is dismissed; "/a" shows "Password not supported" captioned with the
# program's name and ends with 0. Neither shows anything else.
caption="ｱﾌﾟﾘｹｰｼｮﾝ ｴﾗｰ"
for entry in "abc|'abc' は整数ではありません" "|'' は整数ではありません" "12x|'12x' は整数ではありません"; do
  IFS='|' read -r arg message <<<"$entry"
  note "/p [$arg]"
  if [ -n "$arg" ]; then hk_start run /p "$arg"; else hk_start run /p; fi
  box=$(wait_named "$caption")
  assert_eq "" "$(xp class TDesktopWindow)" "saver windows beside the box"
  case "$(stderr_of "$run")" in *"$message"*) ;; *) fail "stderr: $(stderr_of "$run")" ;; esac
  expect_running "$run" 0.2
  key Return
  expect_exit "$run" 1 5
done

note "/a, dismissed with a click on OK"
hk_start run /a
box=$(wait_named hoverkin)
geometry=$(xwininfo -id "$box" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width/{w=$2} /Height/{h=$2} END{print x, y, w, h}')
read -r bx by bw bh <<<"$geometry"
expect_running "$run" 0.2
# OK is the box's one button, at its bottom right.
move $((bx + bw - 50)) $((by + bh - 25))
click 1
expect_exit "$run" 0 5
