# While a full-screen saver runs, a second start ends at once with exit code 0 and shows nothing,
# whatever its arguments (it cannot block on a window of its own and still end in time). A
# preview, being no top-level window, does not keep a full-screen saver from starting.
start_host host 20 20 160 120
start_saver first /s
for args in "/s" "" "/c" "-c" "/a" "/p $host" "-p $host" "/p abc" "/p" "-s extra args"; do
  note "second start with [$args] while a saver runs"
  # shellcheck disable=SC2086
  hk_start second $args
  expect_exit "$second" 0 5
  assert_eq "" "$(stderr_of "$second")" "stderr of the second start"
done
assert_eq "" "$(xp children "$host")" "children of the host"
key a
expect_exit "$first" 0

note "a preview does not block a full-screen start"
hk_start preview /p "$host"
wait_preview "$host" >/dev/null
start_saver saver /s
key a
expect_exit "$saver" 0
running "$preview" || fail "the preview ended with the saver"
kill "$host_pid"
expect_exit "$preview" 0

note "under a reparenting window manager: a managed client of the saver's class one level down"
spawn frame "$HK_XPROBE" managed TDesktopWindow
wait_until 5 test -s "$HK_WORK/$frame.out" || fail "no managed window"
hk_start second /s
expect_exit "$second" 0 5
kill "$frame"
wait_until 5 exited "$frame"
spawn frame "$HK_XPROBE" managed SomethingElse
wait_until 5 test -s "$HK_WORK/$frame.out" || fail "no managed window"
start_saver saver /s
key a
expect_exit "$saver" 0
