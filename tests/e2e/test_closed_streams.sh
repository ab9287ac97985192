# A locker may start the saver with standard input, output and error closed and a bare environment
# (xautolock does). Whatever the streams are, every mode works as ever, and nothing it or a library
# prints reaches an X connection (which would break the protocol and freeze the screen).
closed() { # closed VAR ARGS...: the program with those streams closed ($CLOSE), no runtime dir
  local -n closed_pid=$1 && shift
  spawn closed_pid env -u XDG_RUNTIME_DIR bash -c "exec \"\$0\" \"\$@\" $CLOSE" "$HOVERKIN" "$@"
}

# All three, and output and error alone (then the connections get descriptors 1 and 2).
for CLOSE in "<&- >&- 2>&-" ">&- 2>&-"; do
  note "$CLOSE: /s: the saver takes the input and ends on a key"
  closed saver /s
  id=$(wait_class TDesktopWindow)
  wait_until 5 input_ready "$id" || fail "the saver never took the input"
  key a
  expect_exit "$saver" 0 5
  assert_eq "" "$(xp class TDesktopWindow)" "saver windows"

  note "$CLOSE: /s: SIGTERM ends it"
  closed saver /s
  wait_class TDesktopWindow >/dev/null
  kill -TERM "$saver"
  expect_exit "$saver" 0 5

  note "$CLOSE: /c: the dialog (whose toolkit warns about the missing runtime folder) works"
  closed dialog /c
  id=$(wait_named "ホバーキンの設定")
  xdotool windowfocus --sync "$id"
  key Escape
  expect_exit "$dialog" 0 5
done
