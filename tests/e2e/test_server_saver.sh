# The X server's own screen saver never blanks the screen while the saver runs: its start goes to
# a window of the saver's that shows nothing ("external"), and the saver stays on top. It works
# again once the saver has ended: normally, or killed outright (the server drops a dead client's
# hold on it).
xset s 1 1
wait_until 5 saver_is on || fail "the server's screen saver never starts here"
for ending in key kill; do
  note "ended by $ending"
  move 10 10
  start_saver saver /s
  id=$(viewable_of_class TDesktopWindow)
  sleep 2.5  # idle for more than the server's one-second timeout
  state=$(xp saver)
  [ "$state" = external ] || fail "server screen saver while the saver runs: $state"
  assert_eq "$id" "$(xp top)" "uppermost window while the server's saver is on"
  if [ $ending = key ]; then key a; else kill -s KILL "$saver"; fi
  wait_until 5 exited "$saver" || fail "the saver did not end"
  wait_until 5 saver_is on || fail "the server's screen saver does not come back after the saver"
done
