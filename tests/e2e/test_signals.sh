# SIGTERM, SIGINT and SIGHUP (a closed terminal, a logout) end every mode cleanly with exit code 0:
# windows gone, pointer back. Neither a signal nor the user's input waits for the rest of a long
# frame. The last-resort box ends with the code its dismissal gives.
# Moving the pointer over the saver must not end it: the signal does.
settings StopOnMouseMove=0
move 300 200
for sig in TERM INT HUP; do
  note "SIG$sig to the saver"
  start_saver saver /s
  move 310 210
  wait_until 5 cursor_is blank || fail "pointer not hidden"
  kill -s "$sig" "$saver"
  expect_exit "$saver" 0 5
  assert_eq "" "$(xp class TDesktopWindow)" "saver windows"
  assert_eq visible "$(xp cursor)" "pointer"
done

# A frame has drawn once an icon shows on the black backdrop (the first picture is the backdrop
# alone): the run is then in that frame's wait.
icon_lit() { [ "$(xp count 0 0 640 480 000000)" -lt $((640 * 480)) ]; }
for end in TERM HUP key; do
  note "$end during a 100-second frame"
  settings Speed=100000 BackState=3
  start_saver saver /s
  wait_until 5 icon_lit || fail "no frame was drawn"
  case $end in
    key) key a ;;
    *) kill -s "$end" "$saver" ;;
  esac
  expect_exit "$saver" 0 2
done
note "a key in the longest frame a settings file can ask for"
start_saver saver /s --speed 2147483647
wait_until 5 icon_lit || fail "no frame was drawn"
key a
expect_exit "$saver" 0 2
settings

note "SIGTERM to a preview"
start_host host 10 10 120 90
hk_start preview /p "$host"
wait_preview "$host" >/dev/null
kill -s TERM "$preview"
expect_exit "$preview" 0 5

for sig in TERM HUP; do
  note "SIG$sig to the settings dialog"
  hk_start dialog /c
  wait_named "ホバーキンの設定" >/dev/null
  kill -s "$sig" "$dialog"
  expect_exit "$dialog" 0 5
done

note "SIGTERM to the password box"
hk_start box /a
wait_named hoverkin >/dev/null
kill -s TERM "$box"
expect_exit "$box" 0 5

note "SIGTERM to the last-resort box"
hk_start box /p abc
wait_named "ｱﾌﾟﾘｹｰｼｮﾝ ｴﾗｰ" >/dev/null
kill -s TERM "$box"
expect_exit "$box" 1 5

note "SIGTERM while the icons are gathered (the event loop cannot run yet)"
mkdir "$HK_WORK/slow"
write_png_icon "$HK_WORK/slow.ico" ff8000 1024
# shellcheck disable=SC2046
copies "$HK_WORK/slow.ico" "$HK_WORK/slow" $(printf 'slow%03d.ico ' $(seq 400))
settings IconSelect=1 "IconDir=$HK_WORK/slow"
hk_start saver /s
wait_named frmLoad >/dev/null
kill -s TERM "$saver"
expect_exit "$saver" 0 2
assert_eq "" "$(xp named frmLoad)" "notice windows"
assert_eq visible "$(xp cursor)" "pointer"
