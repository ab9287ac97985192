# The real xscreensaver daemon with Hoverkin as its one mode ("programs: hoverkin --root"), on two
# monitors: activated, each monitor shows the desktop dimmed with icons flying (the daemon's
# screenshot, through xscreensaver-getimage); another program's override-redirect window stays on
# top; deactivated, every Hoverkin process ends. Also the settings' preview form
# "--root --window-id ID".
source "$(dirname "${BASH_SOURCE[0]}")/daemons.sh"
daemon_setup
settings Speed=20 BackState=1
cat >"$HK_HOME/.xscreensaver" <<CONF
lock: False
splash: False
fade: False
unfade: False
grabDesktopImages: True
chooseRandomImages: False
dpmsEnabled: False
timeout: 0:30:00
CONF
# The README's set-up line, as a user runs it.
printf 'mode: one\nselected: 0\nprograms: hoverkin --root\n' >>"$HK_HOME/.xscreensaver"
[ "$(id -u)" -ne 0 ] || chown nobody "$HK_HOME/.xscreensaver"

spawn daemon "${AS_USER[@]}" xscreensaver --no-splash --verbose
wait_until 10 as_user xscreensaver-command -time || fail "the daemon did not come up: $(stderr_of "$daemon")"

# deactivate: the daemon is told to deactivate and every Hoverkin ends; a failure says what each
# one left is doing and what the daemon said.
deactivate() {
  as_user xscreensaver-command -deactivate >/dev/null
  wait_until 10 hoverkin_count_is 0 ||
    fail "Hoverkin still runs after deactivation: $(hoverkins_doing); the daemon said: $(stderr_of "$daemon" | tail -n 20)"
}

for round in 1 2; do
  note "activate ($round)"
  as_user xscreensaver-command -activate >/dev/null
  wait_until 10 hoverkin_count_is 2 || fail "not one Hoverkin per monitor: $(hoverkins | wc -l)"
  expect_monitor left 0 ff0000
  expect_monitor right 320 00ff00
  assert_eq "" "$(xp class TDesktopWindow)" "top-level saver windows"
  if [ $round = 1 ]; then
    note "an override-redirect window of another program stays on top"
    spawn overlay "$HK_XPROBE" overlay 280 200 80 80
    wait_until 5 test -s "$HK_WORK/$overlay.out" || fail "no overlay window"
    overlay_shown() { [ "$(xp count 280 200 80 80 ff00ff)" -eq 6400 ]; }
    wait_until 5 overlay_shown || fail "the overlay is not on top"
    expect_unchanged_over 2 280 200 80 80
    kill "$overlay"
  fi
  note "deactivate ($round)"
  deactivate
done

note "desktop grabbing off (Debian's default): the daemon's substitute picture, never the desktop"
sed -i 's/^grabDesktopImages:.*/grabDesktopImages: False/' "$HK_HOME/.xscreensaver"
as_user xscreensaver-command -activate >/dev/null
wait_until 10 hoverkin_count_is 2 || fail "not one Hoverkin per monitor: $(hoverkins | wc -l)"
expect_monitor left 0
sleep 0.5
for quarter in "0 0 ff0000" "320 0 00ff00" "0 240 0000ff"; do
  set -- $quarter
  desktop=$(xp count "$1" "$2" 320 240 "$3")
  [ "$desktop" -lt 15000 ] || fail "the desktop shows through ($desktop pixels of $3 at $1,$2)"
done
deactivate

note "the settings' preview: --root --window-id, the daemon's variable set as well"
start_host host 100 80 200 150
spawn preview "${AS_USER[@]}" env XSCREENSAVER_WINDOW=0x1 hoverkin --root --window-id "$(printf 0x%x "$host")"
wait_drawing "$host" 100 80 200 150
kill -TERM "$preview"
expect_exit "$preview" 0 5
