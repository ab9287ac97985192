# Frames reach the screen whole: another client grabbing the screen while icons fly back to back
# never finds a frame half sent (a solid icon cut by backdrop that an earlier or later part of
# the frame would have covered). And a part of the saver's window that another window uncovers
# is repainted from the frame buffer, while no frame is drawn.
back=204060
xsetroot -solid "#$back"
wait_until 5 pixel_is 5 5 "$back" || fail "the root is not $back"

note "no half frames"
# Solid squares of one colour, so many that the built-in icons seldom fly.
dir=$HK_WORK/solid
mkdir "$dir"
write_icon "$HK_WORK/solid.ico" ff8000
# shellcheck disable=SC2046
copies "$HK_WORK/solid.ico" "$dir" $(printf 'solid%03d.ico ' $(seq 400))
settings IconSelect=1 "IconDir=$dir" BackState=0 Speed=0 SpeedGear=1 StopOnMouseMove=0
start_saver saver /s
result=$(cd "$HK_WORK" && xp whole ff8000 "$back" 300)
note "$result"
[ "$(field lit "$result")" -ge 100 ] || fail "too few grabs showed an icon: $result"
if [ "$(field torn "$result")" -ne 0 ]; then
  /usr/bin/convert "$HK_WORK/torn.ppm" "$(artifact torn_frame.png)"
  fail "half frames on the screen: $result"
fi
key a
expect_exit "$saver" 0

note "an uncovered part is repainted"
# One frame, then a long wait: nothing but an expose can paint the window meanwhile.
settings BackState=3 Speed=100000 StopOnMouseMove=0
start_saver saver /s
expect_pixels "100 100 000000" "600 400 000000"
start_host host 50 50 200 150
# Whether the host shows above the saver or the saver is raised over it again, once the host is
# gone its area shows the saver's black backdrop, not the host's or the root's colour.
sleep 0.3
kill "$host_pid"
wait_until 5 count_is 50 50 200 150 000000 30000 ||
  fail "the uncovered part is not repainted: $(xp count 50 50 200 150 000000) of 30000 black"
expect_running "$saver" 0.1
kill "$saver"  # a key would wait for the end of the long frame
expect_exit "$saver" 0

note "the presenter, from shared memory and from the heap"
# A whole frame, then two overlapping rectangles of a changed frame: inside each and in their
# overlap the new colour, outside both the old one.
# From shared memory, a frame put to a window that has gone is no error that ends the program,
# and waiting for it to be read does not hang.
for way in shm heap; do
  want="a0b0c0 a0b0c0 a0b0c0 102030"
  [ "$way" = heap ] || want+=" gone"
  assert_eq "$want" "$(timeout 10 "$HK_PRESENT_PROBE" "$way" | paste -sd ' ')" \
    "the window's pixels after presenting by $way"
done

note "a frame is read before the next one is drawn"
# Screen-sized frames, each overwritten in memory as soon as the presenter says it has been read:
# the window shows every frame whole. On Xvfb the server marks its reads in shared memory (no
# event per frame wakes the saver); a server that shares no pixmaps tells of each in an event.
for way in read read-event; do
  want="marked 0"
  [ "$way" = read ] || want="event 0"
  assert_eq "$want" "$(timeout 20 "$HK_PRESENT_PROBE" "$way" | paste -sd ' ')" \
    "$way: how reads are learnt, and the pixels of later frames seen in earlier ones"
done
