# "/p <id>": the saver inside the host window (decimal or 0x hexadecimal id), at (0, 0) with the
# host's size, never ended by input, leaving the pointer alone; it ends when the host goes.
# A host id of 0, or one that names no window, shows nothing: a message and exit code 0.
settings StopOnKey=1 StopOnMouseMove=1 StopOnMouseClick=1 Speed=10
for form in decimal hex; do
  start_host host 100 80 200 150
  id=$host
  [ $form = hex ] && id=$(printf '0x%x' "$host")
  note "preview in host $id"
  hk_start preview /p "$id"
  child=$(wait_preview "$host")
  info=$(xp info "$child")
  for expected in "parent=$host" x=0 y=0 w=200 h=150; do
    case " $info " in *" $expected "*) ;; *) fail "preview window: expected $expected in: $info" ;; esac
  done
  assert_eq "" "$(xp class TDesktopWindow)" "top-level saver windows"
  # Ten frames of 10 ms are long over: every kind of input would end a full-screen saver now.
  sleep 0.3
  move 150 130
  move 160 140
  click 1
  click 3
  key a alt+x Escape
  expect_running "$preview" 0.5
  assert_eq visible "$(xp cursor)" "pointer over the preview"
  kill "$host_pid"
  expect_exit "$preview" 0 5
done

for bad in 0 12345 0x7fffffff; do
  note "preview in [$bad], no window"
  hk_start preview /p "$bad"
  expect_exit "$preview" 0 5
  case "$(stderr_of "$preview")" in *"$bad"*) ;; *) fail "no message naming $bad: $(stderr_of "$preview")" ;; esac
  assert_eq "" "$(xp class TDesktopWindow)" "saver windows"
done

note "the preview animates inside its host and draws nothing outside it"
xp pattern
settings Speed=20
start_host host 100 80 200 150
xp shot "$HK_WORK/before.ppm"
hk_start preview /p "$host"
wait_preview "$host" >/dev/null
changed_inside() { # changed_inside SHOT NEW_SHOT: NEW_SHOT taken now differs in the host's area
  xp shot "$HK_WORK/$2.ppm"
  [ "$(field inside "$(xp compare "$HK_WORK/$1.ppm" "$HK_WORK/$2.ppm" 100 80 200 150)")" -gt 0 ]
}
# The first frame (the host's picture, dimmed), then later ones.
wait_until 5 changed_inside before a || fail "the preview draws nothing"
wait_until 5 changed_inside a b || fail "the preview shows no motion"
for shot in a b; do
  differ=$(xp compare "$HK_WORK/before.ppm" "$HK_WORK/$shot.ppm" 100 80 200 150)
  assert_eq 0 "$(field outside "$differ")" "pixels outside the host changed by the preview"
done
kill "$host_pid"
expect_exit "$preview" 0 5
