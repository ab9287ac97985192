# Every window of the program carries the program's own icon (_NET_WM_ICON, which window managers
# and task bars show): the settings dialog, the saver window and a message box.
source_dir=${HK_SOURCE:-$(cd "$(dirname "$script")/../.." && pwd)}
# The icon file's pixels as ImageMagick reads them, as _NET_WM_ICON holds them: width, height,
# then one ARGB number per pixel, row by row (a fully transparent pixel as 0).
expected="32 32 $(/usr/bin/convert "$source_dir/resources/hoverkin.ico" -depth 8 rgba:- |
  od -An -v -tu1 -w4 | awk '{ printf "%.0f\n", ($4 == 0 ? 0 : $4 * 16777216 + $1 * 65536 + $2 * 256 + $3) }' |
  paste -sd' ')"
[ "$(wc -w <<<"$expected")" = 1026 ] || fail "the icon file did not read as 32x32"
icon_of() { # the window's _NET_WM_ICON as numbers separated by blanks
  xprop -id "$1" -notype -f _NET_WM_ICON 32c '=$0+\n' _NET_WM_ICON |
    sed 's/^_NET_WM_ICON=//; s/, / /g'
}
has_icon() { [ "$(icon_of "$1")" = "$expected" ]; }

note "the settings dialog"
hk_start dialog /c
id=$(wait_named "ホバーキンの設定") || exit 1
wait_until 5 has_icon "$id" || fail "dialog icon: $(icon_of "$id" | cut -c1-80)"
xp close "$id" || fail "xprobe close"
expect_exit "$dialog" 0 5

note "the saver window"
settings StopOnMouseMove=0
start_saver saver /s
id=$(wait_class TDesktopWindow)
wait_until 5 has_icon "$id" || fail "saver icon: $(icon_of "$id" | cut -c1-80)"
key Escape
expect_exit "$saver" 0 5

note "a message box, which takes the keyboard by itself"
hk_start box /a
id=$(wait_named hoverkin) || exit 1
wait_until 5 has_icon "$id" || fail "box icon: $(icon_of "$id" | cut -c1-80)"
wait_until 5 focus_is "$id" || fail "the box never got the keyboard"
key Return
expect_exit "$box" 0 5
