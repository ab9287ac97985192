# Screens and windows whose pixels are not the frame buffer's own layout (16-bit and 30-bit screens,
# a 32-bit ARGB window of a compositing desktop) get the same picture as any other: the saver
# converts what it draws to them, never a black or garbled picture.
mkdir "$HK_WORK/solid"
write_png_icon "$HK_WORK/solid.ico" 00ffff 32
# shellcheck disable=SC2046
copies "$HK_WORK/solid.ico" "$HK_WORK/solid" $(printf 's%03d.ico ' $(seq 60))
icons=(--icons folder --icon-dir "$HK_WORK/solid")

# One of the solid icons flies alone over the black backdrop: a whole 32x32 square of its colour.
solid_icon_flies() {
  xp shot "$HK_WORK/v.ppm" || return 1
  local x y w h n
  while read -r x y w h n; do
    [ "$w $h $n" = "32 32 1024" ] && [ "$(xp uniform "$x" "$y" 32 32 "$HK_WORK/v.ppm")" = 00ffff ] &&
      return 0
  done < <(xp boxes "$HK_WORK/v.ppm" 000000)
  return 1
}
# The pattern's red quadrant, dimmed: its own pixels and the dot pattern's black ones.
dimmed() {
  red=$(xp count 0 0 320 240 ff0000) black=$(xp count 0 0 320 240 000000)
  [ "$red" -gt 25000 ] && [ "$black" -gt 25000 ]
}

for depth in 16 30; do
  note "a $depth-bit screen: the dimmed desktop"
  start_xvfb "$HK_WORK/xvfb$depth.log" "640x480x$depth" || fail "no $depth-bit Xvfb"
  echo "$XVFB_PID" >>"$HK_WORK/pids"
  xp pattern
  settings BackState=1 Speed=20
  start_saver saver /s
  red="" black=""
  wait_until 5 dimmed || fail "$depth bits: no dimmed desktop ($red red, $black black)"
  key a
  expect_exit "$saver" 0 5
  note "a $depth-bit screen: the icons"
  settings BackState=3 Speed=20
  start_saver saver /s "${icons[@]}"
  wait_until 10 solid_icon_flies || fail "$depth bits: no whole icon of its own colour"
  key a
  expect_exit "$saver" 0 5
  kill "$XVFB_PID"
done
export DISPLAY=$HK_DISPLAY

note "a daemon's 32-bit ARGB window: opaque, the backdrop and the icons right"
spawn owner "$HK_XPROBE" host32 100 80 200 150
wait_until 5 test -s "$HK_WORK/$owner.out" || fail "no ARGB host window"
host=$(head -n 1 "$HK_WORK/$owner.out")
# Under xsecurelock the backdrop is black: its negative is white.
spawn run env XSECURELOCK_INSIDE_SAVER_MULTIPLEX=1 "$HOVERKIN" --window-id "$host" \
  --backdrop negative --speed 20 "${icons[@]}"
drawn() { [ "$(xp wcount "$host" ffffff)" -gt 20000 ] && [ "$(xp wcount "$host" 00ffff)" -ge 1024 ]; }
wait_until 10 drawn || fail "in the ARGB window: $(xp wcount "$host" ffffff) white, $(xp wcount "$host" 00ffff) icon pixels"
assert_eq 0 "$(xp wcount "$host" translucent)" "pixels of the ARGB window that are not opaque"
kill -TERM "$run"
expect_exit "$run" 0 5
kill "$owner"

note "a preview in a 32-bit ARGB host"
spawn owner "$HK_XPROBE" host32 100 80 200 150
wait_until 5 test -s "$HK_WORK/$owner.out" || fail "no ARGB host window"
host=$(head -n 1 "$HK_WORK/$owner.out")
settings BackState=4 Speed=100000
hk_start preview /p "$host"
child=$(wait_preview "$host")
# The negative of the host's own 336699.
negative() { [ "$(xp wcount "$child" cc9966)" -gt 20000 ]; }
wait_until 5 negative || fail "no negative of the host in the preview: $(xp wcount "$child" cc9966)"
kill "$owner"
expect_exit "$preview" 0 5
