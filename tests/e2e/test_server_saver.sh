# The X server's own screen saver stays off while the saver runs, and works again once it has
# ended: normally, or killed outright (the server lifts a dead client's suspension).
xset s 1 1
wait_until 5 saver_is on || fail "the server's screen saver never starts here"
for ending in key kill; do
  note "ended by $ending"
  move 10 10
  start_saver saver /s
  sleep 2.5  # idle for more than the server's one-second timeout
  assert_eq off "$(xp saver)" "server screen saver while the saver runs"
  if [ $ending = key ]; then key a; else kill -s KILL "$saver"; fi
  wait_until 5 exited "$saver" || fail "the saver did not end"
  wait_until 5 saver_is on || fail "the server's screen saver stays off after the saver"
done
