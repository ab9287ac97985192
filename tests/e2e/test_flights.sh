# Icons fly over the black backdrop: those of the chosen folder among them, moving from frame to
# frame; without trails no more than ten icons' worth of pixels is ever lit, with trails the lit
# area grows far beyond that.
screen_count() { xp count 0 0 640 480 "$1"; }

note "icons of a folder"
# Forty good icons of one colour that no built-in icon has, and beside them files the folder scan
# must not take (another colour, so any of them on the screen shows), or that fail to load.
dir=$HK_WORK/icons
mkdir -p "$dir/sub" "$dir/plain.ico"
write_icon "$HK_WORK/good.ico" ff8000
write_icon "$HK_WORK/wrong.ico" 0080ff
# shellcheck disable=SC2046
copies "$HK_WORK/good.ico" "$dir" $(printf 'good%02d.ico ' $(seq 40))
wrong=()
for i in $(seq 20); do wrong+=("wrong$i.Ico" "wrong$i.icon" "wrong$i.txt" "sub/wrong$i.ico"); done
copies "$HK_WORK/wrong.ico" "$dir" "${wrong[@]}"
copies "$HK_WORK/wrong.ico" "$dir/plain.ico" wrong.ico
echo "not an icon" >"$dir/text.ico"
: >"$dir/empty.ico"
head -c 100 "$HK_WORK/good.ico" >"$dir/cut.ico"
mkfifo "$dir/pipe.ico"
settings IconSelect=1 "IconDir=$dir" BackState=3 Speed=30
start_saver saver /s

has_good() { [ "$(screen_count ff8000)" -gt 0 ]; }
wait_until 5 has_good || fail "no icon of the folder flies"
xp shot "$HK_WORK/a.ppm"
moved() {
  xp shot "$HK_WORK/b.ppm"
  [ "$(field inside "$(xp compare "$HK_WORK/a.ppm" "$HK_WORK/b.ppm" 0 0 640 480)")" -gt 0 ]
}
wait_until 5 moved || fail "the icons do not move"
for _ in $(seq 20); do
  assert_eq 0 "$(screen_count 0080ff)" "pixels of icons the scan should have left out"
  sleep 0.05
done
key a
expect_exit "$saver" 0

note "no trails"
settings BackState=3 Speed=10 Footmark=0
start_saver saver /s
counts=()
for _ in $(seq 20); do
  counts+=("$(screen_count '!000000')")
  sleep 0.05
done
for n in "${counts[@]}"; do
  [ "$n" -le $((10 * 32 * 32)) ] || fail "$n pixels lit without trails: more than ten icons"
done
[ "$(printf '%s\n' "${counts[@]}" | sort -u | wc -l)" -gt 1 ] || fail "the picture never changes"
key a
expect_exit "$saver" 0

note "trails"
settings BackState=3 Speed=10 Footmark=1
start_saver saver /s
beyond_ten_icons() { [ "$(screen_count '!000000')" -gt $((10 * 32 * 32)) ]; }
wait_until 10 beyond_ten_icons || fail "with trails, no more than ten icons' worth of pixels lit"
first=$(screen_count '!000000')
grown() { [ "$(screen_count '!000000')" -gt $((first + 32 * 32)) ]; }
wait_until 10 grown || fail "the trails stop growing at $first pixels"
key a
expect_exit "$saver" 0
