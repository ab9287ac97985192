# Inside a screen-saver daemon's window: "--window-id ID", and "--root" with $XSCREENSAVER_WINDOW
# (hex as xscreensaver writes it, decimal as xsecurelock does). The saver draws straight into that
# window at its full size, with the user's settings, follows its size, ignores input, leaves the
# pointer alone, makes no window of its own (not even inside the daemon's) and ends on SIGTERM with
# exit code 0. The backdrop is
# the window's content after xscreensaver's picture helper has painted it (a stand-in on PATH
# here, which paints nothing: the host's own colour is the "picture"); under xsecurelock black.
mkdir -p "$HK_WORK/bin"
cat >"$HK_WORK/bin/xscreensaver-getimage" <<SCRIPT
#!/bin/sh
echo "\$*" >>"$HK_WORK/getimage.calls"
SCRIPT
chmod +x "$HK_WORK/bin/xscreensaver-getimage"
export PATH="$HK_WORK/bin:$PATH"
host_colour=336699
settings Speed=20 BackState=1 StopOnKey=1 StopOnMouseMove=1 StopOnMouseClick=1

count_in_host() { xp count 100 80 200 150 "$1"; }

for way in window-id root-hex root-decimal-xsecurelock; do
  start_host host 100 80 200 150
  rm -f "$HK_WORK/getimage.calls"
  note "$way"
  case $way in
    window-id) spawn run "$HOVERKIN" --window-id "$(printf 0x%x "$host")" ;;
    root-hex) spawn run env XSCREENSAVER_WINDOW="$(printf 0x%x "$host")" "$HOVERKIN" --root ;;
    root-decimal-xsecurelock)
      spawn run env XSCREENSAVER_WINDOW="$host" XSECURELOCK_INSIDE_SAVER_MULTIPLEX=1 \
        "$HOVERKIN" -root --fps --visual default ;;
  esac
  wait_drawing "$host" 100 80 200 150
  assert_eq "" "$(xp class TDesktopWindow)" "top-level saver windows"
  # Dimmed: the dot pattern over the backdrop leaves black dots and the picture's own pixels.
  black=$(count_in_host 000000)
  if [ $way = root-decimal-xsecurelock ]; then
    [ ! -e "$HK_WORK/getimage.calls" ] || fail "the picture helper ran under xsecurelock"
    assert_eq 0 "$(count_in_host $host_colour)" "desktop pixels in a backdrop that must be black"
  else
    assert_eq "$(printf 0x%x "$host")" "$(cat "$HK_WORK/getimage.calls")" "the helper's argument"
    [ "$(count_in_host $host_colour)" -gt 5000 ] && [ "$black" -gt 5000 ] ||
      fail "no dimmed picture of the window: $(count_in_host $host_colour) own, $black black"
  fi
  # Input is the daemon's: nothing ends the run, the pointer stays as it is.
  move 150 130 && move 170 150 && click 1 && key a Escape
  expect_running "$run" 0.3
  assert_eq visible "$(xp cursor)" "pointer over the embedded saver"

  note "$way: follows the window's size"
  xdotool windowsize "$host" 320 240
  # The picture, scaled to the new size, dimmed in the new area too (black under xsecurelock), and
  # icons flying there.
  if [ $way = root-decimal-xsecurelock ]; then
    covered() { [ "$(xp count 100 80 320 240 $host_colour)" = 0 ]; }
    wait_until 5 covered || fail "the window's own pixels after the resize: $(xp count 100 80 320 240 $host_colour)"
  else
    grown() { [ "$(xp count 300 230 120 90 $host_colour)" -gt 2000 ]; }
    wait_until 5 grown || fail "the new area shows no picture"
  fi
  wait_until 10 moves_in 300 230 120 90 || fail "no icon flies in the new area"

  kill -TERM "$run"
  expect_exit "$run" 0 5
  kill "$host_pid"
done

note "a long icon search: no loading notice, and SIGTERM ends the run at once"
mkdir "$HK_WORK/slow"
write_png_icon "$HK_WORK/slow.ico" ff8000 1024
# shellcheck disable=SC2046
copies "$HK_WORK/slow.ico" "$HK_WORK/slow" $(printf 'slow%03d.ico ' $(seq 800))
start_host host 100 80 200 150
hk_start run --window-id "$host" --icons folder --icon-dir "$HK_WORK/slow"
sleep 1
running "$run" || fail "ended early: $(stderr_of "$run")"
assert_eq "" "$(xp named frmLoad)" "loading notice"
assert_eq $((200 * 150)) "$(count_in_host $host_colour)" \
  "the window's own pixels (drawn already: the search was too short to test anything)"
kill -TERM "$run"
expect_exit "$run" 0 2
kill "$host_pid"

note "the window goes: the run ends"
start_host host 100 80 200 150
hk_start run --window-id "$host" --backdrop negative
wait_drawing "$host" 100 80 200 150
kill "$host_pid"
expect_exit "$run" 0 5

note "no such window: a message and exit code 0"
hk_start run --window-id 0x7ffffff
expect_exit "$run" 0 5
case "$(stderr_of "$run")" in *0x7ffffff*) ;; *) fail "no message: $(stderr_of "$run")" ;; esac

note "--root without \$XSCREENSAVER_WINDOW is the full-screen saver, switches applied"
settings BackState=1 StopOnKey=1 StopOnMouseMove=0 StopOnMouseClick=0
start_saver run --root --backdrop black --no-stop-on-key --stop-on-mouse-click
key a
expect_running "$run" 0.3
click 1
expect_exit "$run" 0 5

note "--help and --version print and end; nothing is shown"
for what in --help --version; do
  hk_start run $what
  expect_exit "$run" 0 5
  case "$(cat "$HK_WORK/$run.out")" in *hoverkin*) ;; *) fail "$what printed nothing" ;; esac
  assert_eq "" "$(xp class TDesktopWindow)" "saver windows after $what"
done
