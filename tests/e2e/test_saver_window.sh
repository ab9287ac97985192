# The full-screen saver window on a bare X server: the class the single-instance test looks for,
# the whole screen, above everything (windows mapped later included), the pointer hidden over it
# and back after it has gone.
xp pattern
settings StopOnMouseMove=0  # the pointer is moved over the saver, which must stay
start_host other 100 100 200 100  # a window of another program on the desktop
move 300 200
assert_eq visible "$(xp cursor)" "pointer before the saver"

start_saver saver /s
id=$(viewable_of_class TDesktopWindow)
info=$(xp info "$id")
for expected in x=0 y=0 w=640 h=480 map=viewable class=TDesktopWindow; do
  case " $info " in *" $expected "*) ;; *) fail "saver window: expected $expected in: $info" ;; esac
done
assert_eq "$id" "$(xp top)" "uppermost window"
# The loading notice is gone once the saver is up, and nothing of ours but the saver is shown.
wait_until 5 no_named frmLoad || fail "the loading notice is still up"
assert_eq 1 "$(xp windows | grep -c 'viewable.*class=\(TDesktopWindow\|hoverkin\)')" "our viewable windows"
# A window another program maps later goes under the saver again.
start_host later 50 50 300 200
wait_until 5 top_is "$id" || fail "a later window stays above the saver: top is $(xp top)"
move 310 210
wait_until 5 cursor_is blank || fail "pointer over the saver: $(xp cursor)"
key a
expect_exit "$saver" 0
assert_eq "" "$(xp class TDesktopWindow)" "saver windows after the end"
move 320 220
assert_eq visible "$(xp cursor)" "pointer after the saver"

# A window mapped the moment the first picture shows, before the saver handles any event, goes
# under it too: the saver is held as soon as its picture shows, the window mapped, the saver let go.
note "a window mapped at the first picture"
settings StopOnMouseMove=0 BackState=3
hk_start saver /s
xp await TDesktopWindow 100 100 000000 10 >/dev/null || fail "no first picture"
id=$(viewable_of_class TDesktopWindow)
kill -STOP "$saver"
start_host early 60 60 200 150
wait_until 5 top_is "$early" || fail "the window did not come up above the saver"
kill -CONT "$saver"
wait_until 5 top_is "$id" || fail "a window mapped at the first picture stays above: top is $(xp top)"
key a
expect_exit "$saver" 0
