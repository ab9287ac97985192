# The full-screen saver among other X clients: their override-redirect windows (a locker's
# prompt, a notification) stay above it while ordinary windows go under it, and what they uncover
# when they go shows the saver's picture again; it holds the keyboard
# and the pointer, so no key reaches another client while it runs, and lets both go when it ends;
# a close request ends it; it is an X program whatever Qt platform the environment names; and
# of several starts at the same instant exactly one shows a saver.
settings BackState=3
key_count() { grep -c '^key' "$HK_WORK/$1.out"; }
keys_reached() { [ "$(key_count "$1")" -gt 0 ]; }
popup_shown() { [ "$(xp top)" = "$popup" ] && [ "$(xp pixel 120 120)" = 3c5a7a ]; }

note "an override-redirect window of another program stays above the saver"
start_saver saver /s
saver_id=$(viewable_of_class TDesktopWindow)
spawn popup_pid "$HK_XPROBE" popup 100 100 80 40
wait_until 5 test -s "$HK_WORK/$popup_pid.out" || fail "no popup"
popup=$(head -n 1 "$HK_WORK/$popup_pid.out")
for sample in $(seq 30); do
  popup_shown || fail "sample $sample: the popup is covered (top $(xp top), pixel $(xp pixel 120 120))"
  sleep 0.05
done
# An ordinary window mapped later goes under the saver; the popup stays above both.
start_host later 300 200 100 80
wait_until 5 count_is 300 200 100 80 336699 0 ||
  fail "an ordinary window stays above the saver (top $(xp top), saver $saver_id, window $later," \
    "stacking from the top: $(xwininfo -root -children | awk '/^ +0x/ {print $1}' | tr '\n' ' '))"
for sample in $(seq 10); do
  popup_shown || fail "sample $sample after an ordinary window: the popup is covered"
  sleep 0.05
done
kill "$popup_pid"
key a
expect_exit "$saver" 0

note "five windows at once: ordinary ones go under the saver, vanishing ones leave its picture"
start_saver saver /s
# case: xprobe window | its colour | what the five do at once (each case three times)
for case in "host|336699|appear" "popup|3c5a7a|vanish"; do
  IFS='|' read -r kind colour event <<<"$case"
  for round in 1 2 3; do
    windows=()
    for x in 40 160 280 400 520; do
      spawn window_pid "$HK_XPROBE" "$kind" "$x" 300 60 60
      windows+=("$window_pid")
    done
    for window_pid in "${windows[@]}"; do
      wait_until 5 test -s "$HK_WORK/$window_pid.out" || fail "no $kind window"
    done
    if [ "$event" = vanish ]; then
      wait_until 5 count_is 0 300 640 60 "$colour" 18000 ||
        fail "$kind round $round: not all shown ($(xp count 0 300 640 60 "$colour") pixels)"
      kill "${windows[@]}"
    fi
    wait_until 5 count_is 0 300 640 60 "$colour" 0 ||
      fail "$kind round $round: $(xp count 0 300 640 60 "$colour") pixels of five that $event" \
        "at once show on the saver"
    [ "$event" = vanish ] || kill "${windows[@]}"
  done
done
key a
expect_exit "$saver" 0

note "keys never reach another client while the saver runs, whoever has the focus"
start_host typing 20 20 200 100
# case: StopOnKey | keys typed | how the saver is ended afterwards
for case in "1|a|none" "0|a b Return|click"; do
  IFS='|' read -r stop keys ending <<<"$case"
  settings BackState=3 StopOnKey=$stop
  start_saver saver /s
  xdotool windowfocus --sync "$typing" 2>/dev/null
  wait_until 5 focus_is "$typing" || fail "the other client could not take the focus"
  # shellcheck disable=SC2086
  key $keys
  if [ "$ending" = click ]; then
    expect_running "$saver" 0.5
    click 1
  fi
  expect_exit "$saver" 0
  assert_eq 0 "$(key_count "$typing_pid")" "keys received by the other client (StopOnKey=$stop)"
  wait_until 5 grabs_are "keyboard=free pointer=free" || fail "input still held: $(xp grabs)"
done
# A key typed the moment the first picture shows, before the saver handles any input, is the
# saver's too: the saver is held as soon as its window shows, the key typed, the saver let go.
settings BackState=3 StopOnKey=1
hk_start saver /s
xp await TDesktopWindow 100 100 000000 10 >/dev/null || fail "no first picture"
kill -STOP "$saver"
xdotool windowfocus --sync "$typing" 2>/dev/null
key a
kill -CONT "$saver"
expect_exit "$saver" 0
assert_eq 0 "$(key_count "$typing_pid")" "keys received by the other client at the first picture"
# Once the saver has gone, typing reaches the focused client again.
xdotool windowfocus --sync "$typing" 2>/dev/null
key a
wait_until 5 keys_reached "$typing_pid" || fail "no key reaches the client afterwards"
kill "$typing_pid"
settings BackState=3

note "a close request (WM_DELETE_WINDOW) ends the saver like any close"
start_saver saver /s
xp close "$(viewable_of_class TDesktopWindow)" || fail "xprobe close"
expect_exit "$saver" 0

note "an X program whatever QT_QPA_PLATFORM names"
for platform in wayland offscreen nonsense; do
  spawn saver env QT_QPA_PLATFORM=$platform "$HOVERKIN" /s
  wait_class TDesktopWindow >/dev/null
  wait_until 5 grabs_are "keyboard=held pointer=held" || fail "no input held on $platform"
  key a
  expect_exit "$saver" 0
done

note "five starts at the same instant: one saver window"
go=$HK_WORK/go
starters=()
for _ in 1 2 3 4 5; do
  # shellcheck disable=SC2016
  spawn starter sh -c 'while [ ! -e "$1" ]; do sleep 0.001; done; exec "$2" /s' sh "$go" "$HOVERKIN"
  starters+=("$starter")
done
touch "$go"
wait_class TDesktopWindow >/dev/null
ended=0
for pid in "${starters[@]}"; do
  if wait_until 5 exited "$pid"; then
    expect_exit "$pid" 0
    assert_eq "" "$(stderr_of "$pid")" "stderr of a start that found a saver"
    ended=$((ended + 1))
  else
    survivor=$pid
  fi
done
assert_eq 4 "$ended" "starts that ended at once"
for _ in $(seq 10); do
  assert_eq 1 "$(xp class TDesktopWindow | wc -l)" "saver windows"
  sleep 0.1
done
key a
expect_exit "$survivor" 0
