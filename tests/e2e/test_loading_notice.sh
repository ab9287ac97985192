# While the saver gathers its icons, the loading notice "意匠制作中" is on the screen: a white
# 209x91 client area in a raised frame, centred, the label's black text in its middle and nothing
# else on it. It is gone once the saver is up, and the backdrop never holds it.
#
# The icons come from a folder of large PNG icons, each slow to decode, so the scan lasts long
# enough to look at the notice. The screenshot goes to the build's e2e-artifacts folder.
xp pattern
xp shot "$HK_WORK/screen.ppm"
mkdir "$HK_WORK/slow"
write_png_icon "$HK_WORK/slow.ico" ff8000 1024
# shellcheck disable=SC2046
copies "$HK_WORK/slow.ico" "$HK_WORK/slow" $(printf 'slow%03d.ico ' $(seq 150))
settings IconSelect=1 "IconDir=$HK_WORK/slow" BackState=0 Speed=100000

hk_start saver /s
notice=$(wait_named frmLoad)
info=$(xp info "$notice")
x=$(field x "$info") y=$(field y "$info") w=$(field w "$info") h=$(field h "$info")
frame=$(((w - 209) / 2))
if [ $((w - 2 * frame)) -ne 209 ] || [ $((h - 2 * frame)) -ne 91 ] || [ "$frame" -lt 1 ] ||
  [ "$frame" -gt 8 ]; then
  fail "the notice is ${w}x$h: no 209x91 client area inside an even frame"
fi
assert_eq "$(((640 - w) / 2)) $(((480 - h) / 2))" "$x $y" "the notice's place"

# The client area, and the label within it (36, 32, 141 x 27).
cx=$((x + frame)) cy=$((y + frame))
lx=$((cx + 36)) ly=$((cy + 32))
has_text() { [ "$(xp count "$lx" "$ly" 141 27 000000)" -gt 200 ]; }
wait_until 5 has_text || fail "no text on the notice"
shot=$HK_WORK/notice.ppm
xp shot "$shot"
/usr/bin/convert "$shot" "$(artifact loading_notice.png)"

on_shot() { xp "$@" "$shot"; }
# White everywhere but the label: above, below, left and right of it.
for strip in "$cx $cy 209 32" "$cx $((ly + 27)) 209 32" "$cx $ly 36 27" "$((lx + 141)) $ly 32 27"; do
  # shellcheck disable=SC2086
  assert_eq ffffff "$(on_shot uniform $strip)" "the notice's client area around the label ($strip)"
done
# The label: black text on white (with the greys of smoothed edges), five characters side by side.
black=$(on_shot count "$lx" "$ly" 141 27 000000)
[ "$black" -gt 200 ] || fail "only $black black pixels in the label"
for i in 0 1 2 3 4; do
  n=$(on_shot count $((lx + 27 * i)) "$ly" 27 27 000000)
  [ "$n" -gt 20 ] || fail "character $((i + 1)) of the label: only $n black pixels"
done
labelled=$(($(on_shot count "$lx" "$ly" 141 27 ffffff) + black))
[ "$labelled" -gt $((141 * 27 / 2)) ] || fail "the label is not black on white"
# The frame is no part of the white area: its lower and right edges are not white.
assert_eq 0 "$(on_shot count "$x" $((y + h - 1)) "$w" 1 ffffff)" "white pixels on the lower edge"
assert_eq 0 "$(on_shot count $((x + w - 1)) "$y" 1 "$h" ffffff)" "white pixels on the right edge"
# Around the notice, the screen as it was.
assert_eq 0 "$(field outside "$(xp compare "$HK_WORK/screen.ppm" "$shot" "$x" "$y" "$w" "$h")")" \
  "pixels around the notice that changed"

note "the saver comes up, the notice goes"
wait_class TDesktopWindow 30 >/dev/null
wait_until 5 no_named frmLoad || fail "the notice is still up"
# Where the notice was, the backdrop shows the screen as it was before.
xp shot "$HK_WORK/saver.ppm"
assert_eq 0 "$(field inside "$(xp compare "$HK_WORK/screen.ppm" "$HK_WORK/saver.ppm" 34 34 572 412)")" \
  "pixels inside the screen that differ from it"
kill "$saver"
expect_exit "$saver" 0
