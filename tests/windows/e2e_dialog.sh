# The settings dialog under Wine (sourced by e2e.sh): a page chosen with the keyboard, OK, and
# the file holds exactly the ten keys; Esc writes nothing; the pages' controls stand on the page's
# colour. Pictures of the pages go to $HK_ARTIFACTS.
note "/c: the dialog opens on its about page; Tab to the pages, Left to 背景, Enter for OK"
cd "$work" || fail "no work folder"
folder=$(winepath -w "$work" 2>/dev/null | tr -d '\r')
rm -f "$ini"
start c "$HK_SCR" /c
id=$(wait_window ホバーキンの設定) || exit 1
focus "$id" && sleep 0.3
xdotool key Tab Tab Left
sleep 0.3
xdotool key Return
expect_exit "$c" 0
printf '[Hoverkin]\nSpeed=60\nSpeedGear=0\nStopOnKey=1\nStopOnMouseMove=1\nStopOnMouseClick=1\nIconSelect=0\nIconDir=%s\nBackState=1\nFootmark=0\nActivePage=TabSheet5\n' \
  "$folder" >"$work/expected.ini"
cmp "$work/expected.ini" "$ini" || fail "the settings file: $(od -c "$ini" | head -20)"

note "/c:<window>, as Windows starts \"Settings…\": the dialog again; Esc ends it, writing nothing"
cp "$ini" "$work/before.ini"
start c "$HK_SCR" /c:1234
id=$(wait_window ホバーキンの設定) || exit 1
focus "$id" && sleep 0.3
xdotool key Escape
expect_exit "$c" 0
cmp "$work/before.ini" "$ini" || fail "Esc changed the settings file"

note "/c: Ctrl+Tab, Ctrl+Shift+Tab and Ctrl+PgDn step through the pages, round from the last"
rm -f "$ini"
start c "$HK_SCR" /c
id=$(wait_window ホバーキンの設定) || exit 1
focus "$id" && sleep 0.3
# From the about page (the last): スピード, 終わり方, back to スピード, on to 終わり方.
xdotool key ctrl+Tab ctrl+Tab ctrl+shift+Tab ctrl+Next
sleep 0.3
xdotool key Return
expect_exit "$c" 0
grep -q '^ActivePage=TabSheet3$' "$ini" || fail "the page after the steps: $(grep ActivePage "$ini")"

note "/c: a stored folder the list cannot show (a drive not there) is saved again as it was"
settings 'IconSelect=1' 'IconDir=Q:\nowhere\icons'
start c "$HK_SCR" /c
id=$(wait_window ホバーキンの設定) || exit 1
focus "$id" && sleep 0.3
xdotool key Return
expect_exit "$c" 0
grep -q '^IconDir=Q:\\nowhere\\icons.$' "$ini" || fail "the folder saved: $(grep IconDir "$ini")"

note "/c: the pages' labels, boxes and track bar stand on the page's colour, not the dialog's"
rm -f "$ini"
start c "$HK_SCR" /c
id=$(wait_window ホバーキンの設定) || exit 1
focus "$id" && sleep 0.3
eval "$(xdotool getwindowgeometry --shell "$id")"
# The dialog's own colour: below the buttons, between OK and Cancel.
face=$(xp pixel $((X + WIDTH / 2)) $((Y + HEIGHT - 8)))
grey_on() { # grey_on PICTURE: the dialog's colour, counted over the dialog
  xp shot "$1" && xp count "$X" "$Y" "$WIDTH" "$HEIGHT" "$face" "$1"
}
# The about page is covered by its white panel: its count is the dialog's grey around the pages
# and the tabs. Another page's count is that within the moved tabs' difference, far below what a
# grey box behind each of its controls adds (14 000 pixels and more).
about=$(grey_on "${HK_ARTIFACTS:-$work}/wine-dialog-TabSheet4.ppm")
for page in TabSheet1 TabSheet3 TabSheet2 TabSheet5; do
  xdotool key ctrl+Tab && sleep 0.4
  grey=$(grey_on "${HK_ARTIFACTS:-$work}/wine-dialog-$page.ppm")
  [ "$grey" -le $((about + 4000)) ] ||
    fail "page $page: $grey pixels of the dialog's colour $face, the about page $about"
done
xdotool key Escape
expect_exit "$c" 0
