# Another client may send any event about a host window (XSendEvent): inside a daemon's window and
# in a preview, the saver follows the window's real size alone, never beyond the screen, and stays
# answerable to SIGTERM under a flood of such events.
peak_kib() { awk '/^VmHWM:/ {print $2}' "/proc/$1/status"; }

for way in window-id preview; do
  note "$way: one forged 20000x20000 size"
  start_host host 100 80 200 150
  case $way in
    window-id) hk_start run --window-id "$host" --backdrop black ;;
    preview) hk_start run /p "$host" ;;
  esac
  if [ $way = window-id ]; then wait_drawing "$host" 100 80 200 150; else child=$(wait_preview "$host"); fi
  before=$(peak_kib "$run")
  xp forge "$host" 20000 20000 1
  sleep 0.5
  running "$run" || fail "ended: $(stderr_of "$run")"
  after=$(peak_kib "$run")
  # A 20000x20000 frame buffer alone would be 1.5 GiB; the saver's own stay within a few MiB.
  [ "$after" -lt $((before + 16384)) ] || fail "peak memory grew from $before to $after KiB"
  [ $way = window-id ] || assert_eq "w=200 h=150" "$(xp info "$child" | cut -d' ' -f4-5)" "the preview"
  wait_until 5 moves_in 100 80 200 150 || fail "the icons stopped"

  note "$way: 20000 forged sizes, then SIGTERM"
  xp forge "$host" 300 300 20000
  kill -TERM "$run"
  expect_exit "$run" 0 2
  kill "$host_pid"
done

note "the real size is followed, within the screen"
start_host host 100 80 200 150
hk_start run /p "$host"
child=$(wait_preview "$host")
xdotool windowsize "$host" 5000 5000
sized() { [ "$(xp info "$child" | cut -d' ' -f4-5)" = "w=640 h=480" ]; }
wait_until 5 sized || fail "the preview after the host grew past the screen: $(xp info "$child")"
kill -TERM "$run"
expect_exit "$run" 0 2
