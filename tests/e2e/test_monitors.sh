# The full-screen saver covers the whole X screen, every monitor on it, with or without a window
# manager (one would fit a full-screen window to a single monitor): the backdrop is the whole
# screen and the icons fly across all of it.
#
# The screen (640x480) carries the test pattern; the negative backdrop turns its quadrants
# ff0000, 00ff00, 0000ff and ffffff into 00ffff, ff00ff, ffff00 and 000000. Icons of one colour
# (ff8000) fly over it.
xp pattern
dir=$HK_WORK/icons
mkdir -p "$dir"
write_icon "$HK_WORK/orange.ico" ff8000
# shellcheck disable=SC2046
copies "$HK_WORK/orange.ico" "$dir" $(printf 'orange%02d.ico ' $(seq 10))
settings BackState=4 IconSelect=1 "IconDir=$dir" Speed=20

icons_in() { [ "$(xp count "$1" "$2" "$3" "$4" ff8000)" -gt 0 ]; }

# layout | monitors (NAME GEOMETRY) | a point inside each monitor with its negative colour
layouts=(
  "side by side|L 320/80x480/120+0+0 R 320/80x480/120+320+0|100 100 00ffff|540 100 ff00ff|540 400 000000"
  "unequal|A 400/100x480/120+0+0 B 240/60x360/90+400+0|100 400 ffff00|380 100 ff00ff|600 300 000000"
)
for wm in none openbox; do
  if [ $wm = openbox ]; then
    spawn manager openbox --config-file /dev/null
    wait_until 10 wmctrl -m || fail "openbox did not start"
  fi
  for layout in "${layouts[@]}"; do
    IFS='|' read -r name monitors points <<<"$layout"
    note "$name monitors, window manager: $wm"
    # The first monitor shows the screen's one output; the second is one of no output.
    read -r first first_geometry second second_geometry <<<"$monitors"
    xrandr --setmonitor "$first" "$first_geometry" screen >/dev/null || fail "xrandr $first"
    xrandr --setmonitor "$second" "$second_geometry" none >/dev/null || fail "xrandr $second"
    assert_eq 2 "$(xrandr --listmonitors | head -n 1 | awk '{ print $2 }')" "monitors"

    start_saver saver /s
    id=$(viewable_of_class TDesktopWindow)
    info=$(xp info "$id")
    for expected in x=0 y=0 w=640 h=480; do
      case " $info " in *" $expected "*) ;; *) fail "saver window: expected $expected in: $info" ;; esac
    done
    IFS='|' read -ra checks <<<"$points"
    expect_pixels "${checks[@]}"
    # Icons reach the left part of the screen, and the part beyond the first monitor.
    wait_until 10 icons_in 0 0 200 480 || fail "no icon flies on the left of the screen"
    wait_until 10 icons_in 440 0 200 480 || fail "no icon flies on the right of the screen"
    if [ $wm = openbox ]; then
      # No window manager's to manage: it lists no such client.
      wmctrl -lx | grep -q TDesktopWindow && fail "the window manager manages the saver"
    fi
    key a
    expect_exit "$saver" 0
    xrandr --delmonitor "$first" >/dev/null && xrandr --delmonitor "$second" >/dev/null
  done
done

# The loading notice stands in the middle of the primary monitor, here the one on the right. The
# icons are large PNG icons, slow to decode, so that the notice stays up long enough to be seen.
note "the loading notice on the primary monitor"
xrandr --setmonitor L 400/100x480/120+0+0 screen >/dev/null || fail "xrandr L"
xrandr --setmonitor '*R' 240/60x360/90+400+0 none >/dev/null || fail "xrandr R"
mkdir "$HK_WORK/slow"
write_png_icon "$HK_WORK/slow.ico" ff8000 1024
# shellcheck disable=SC2046
copies "$HK_WORK/slow.ico" "$HK_WORK/slow" $(printf 'slow%03d.ico ' $(seq 100))
settings IconSelect=1 "IconDir=$HK_WORK/slow"
hk_start saver /s
notice=$(wait_named frmLoad)
info=$(xp info "$notice")
w=$(field w "$info") h=$(field h "$info")
assert_eq "$((400 + (240 - w) / 2)) $(((360 - h) / 2))" "$(field x "$info") $(field y "$info")" \
  "the notice's place"
kill "$saver"
expect_exit "$saver" 0
xrandr --delmonitor L >/dev/null && xrandr --delmonitor R >/dev/null
