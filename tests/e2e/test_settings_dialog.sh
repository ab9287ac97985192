# The settings dialog "/c" as the user meets it: its window, OK (Enter), Cancel (Esc), the close
# box, the page it reopens on, a settings file that cannot be written. Each page is also saved as
# a picture in $HK_BUILD/e2e-artifacts/ for a person to look at.
title="ホバーキンの設定"
dialog="" dialog_id="" digest=""
ini=$XDG_CONFIG_HOME/Hoverkin.INI
artifacts=${HK_BUILD:-$HK_WORK}/e2e-artifacts
mkdir -p "$artifacts"

# The program's current folder becomes the stored icon folder on a first OK.
mkdir -p "$HK_WORK/start here"
cd "$HK_WORK/start here" || fail "no start folder"
start_folder=$(pwd -P)

# Tab centres in the dialog's client area while the dialog shows its first page "作者紹介": that
# tab then has a row of its own next to the pages, the other four share the top row.
declare -A tab_x=([TabSheet1]=48 [TabSheet3]=130 [TabSheet2]=212 [TabSheet5]=285)
tab_y=10

# open_dialog: starts "/c" (its pid goes to dialog), waits for its window (its id to dialog_id)
# and gives that the input focus.
open_dialog() {
  hk_start dialog /c
  dialog_id=$(wait_named "$title") || exit 1
  xdotool windowfocus --sync "$dialog_id" || fail "cannot focus the dialog"
}

# The dialog's picture as PNG.
snapshot() { xwd -silent -id "$dialog_id" | /usr/bin/convert xwd:- "png:$1"; }
# A digest of the pages' inside (below both tab rows, above the buttons), which tells the pages
# apart and is the same whenever a page is shown.
page_digest() {
  xwd -silent -id "$dialog_id" | /usr/bin/convert xwd:- -crop 280x200+14+60 +repage rgb:- |
    md5sum | cut -d' ' -f1
}
# settle: waits until two looks a moment apart agree (the dialog has painted); the page digest
# goes to digest.
settle() {
  local before
  for _ in $(seq 50); do
    before=$(page_digest) && sleep 0.1 && digest=$(page_digest)
    [ "$before" = "$digest" ] && return 0
  done
  fail "the dialog never stopped changing"
}
page_differs_from() { [ "$(page_digest)" != "$1" ]; }
click_at() { # click_at X Y: a left click at that point of the dialog's client area
  local info
  info=$(xp info "$dialog_id")
  move $(($(field x "$info") + $1)) $(($(field y "$info") + $2))
  click 1
}
value_of() { sed -n "s/^$1=//p" "$ini" | tr -d '\r'; }

note "the window: title, class, client size, centred"
rm -f "$ini"
open_dialog
info=$(xp info "$dialog_id")
assert_eq hoverkin "$(field class "$info")" "class of the dialog"
assert_eq "" "$(xp class TDesktopWindow)" "saver windows"
assert_eq 313x326 "$(field w "$info")x$(field h "$info")" "client size"
read -r screen_w screen_h < <(xdotool getdisplaygeometry)
assert_eq "$(((screen_w - 313) / 2)),$(((screen_h - 326) / 2))" \
  "$(field x "$info"),$(field y "$info")" "position"
assert_eq "$title" "$(xprop -id "$dialog_id" _NET_WM_NAME | sed 's/^[^"]*"//; s/"$//')" "_NET_WM_NAME"
settle
about_digest=$digest
snapshot "$artifacts/dialog-TabSheet4.png"

note "Enter presses OK: the ten keys with their defaults, then the program ends"
key Return
expect_exit "$dialog" 0 5
expected=$(printf '%s\n' "[Hoverkin]" Speed=60 SpeedGear=0 StopOnKey=1 StopOnMouseMove=1 \
  StopOnMouseClick=1 IconSelect=0 "IconDir=$start_folder" BackState=1 Footmark=0 \
  ActivePage=TabSheet4)
assert_eq "$expected" "$(cat "$ini")" "the settings file after OK"

note "Esc and the close box end the program and leave the file as it was"
printf '; mine\r\n[Hoverkin]\r\nSpeed=150\r\nActivePage=tabsheet3\r\n\r\n[Other]\r\nx = 1\r\n' >"$ini"
cp "$ini" "$HK_WORK/before.ini"
for how in Escape close; do
  open_dialog
  settle
  if [ "$how" = Escape ]; then key Escape; else xp close "$dialog_id" || fail "xprobe close"; fi
  expect_exit "$dialog" 0 5
  cmp -s "$HK_WORK/before.ini" "$ini" || fail "$how changed the settings file"
done

note "every page, chosen by a click on its tab, is the one OK stores"
declare -A digests=([TabSheet4]=$about_digest)
for page in TabSheet1 TabSheet3 TabSheet2 TabSheet5; do
  rm -f "$ini"
  open_dialog
  settle
  assert_eq "$about_digest" "$digest" "the first page before any click"
  click_at "${tab_x[$page]}" "$tab_y"
  wait_until 5 page_differs_from "$about_digest" ||
    fail "a click on the tab of $page did not change the page"
  settle
  digests[$page]=$digest
  snapshot "$artifacts/dialog-$page.png"
  xdotool windowfocus --sync "$dialog_id"
  key Return
  expect_exit "$dialog" 0 5
  assert_eq "$page" "$(value_of ActivePage)" "ActivePage after a click on its tab"
done
# Five different pictures: no click landed on the same page twice.
assert_eq 5 "$(printf '%s\n' "${digests[@]}" | sort -u | wc -l)" "distinct pages"

note "the next dialog opens on the page stored last: 背景"
assert_eq TabSheet5 "$(value_of ActivePage)" "stored page"
open_dialog
settle
assert_eq "${digests[TabSheet5]}" "$digest" "the page shown on opening"
key Escape
expect_exit "$dialog" 0 5

note "a stored folder: the page アイコン with the drive box and the folder list"
settings IconSelect=1 "IconDir=$start_folder" ActivePage=TabSheet2
open_dialog
settle
snapshot "$artifacts/dialog-TabSheet2-folder.png"
key Escape
expect_exit "$dialog" 0 5

note "a file that cannot be written: the error box, and the dialog stays"
rm -f "$ini"
mkdir "$ini"
open_dialog
settle
key Return
box=$(wait_named "ホバーキン") || exit 1
case "$(stderr_of "$dialog")" in
  *"ホバーキン: Hoverkin.INI に書き込めません."*) ;;
  *) fail "stderr: $(stderr_of "$dialog")" ;;
esac
expect_running "$dialog" 0.3
[ -n "$(xp named "$title")" ] || fail "the dialog went away with the error"
# The whole screen: a window's own picture lacks what another window covers (and xwd of the
# root leaves the box black here; import does not).
import -window root "png:$artifacts/dialog-write-error.png"
xdotool windowfocus --sync "$box"
key Return
wait_until 5 no_named "ホバーキン" || fail "the error box stayed"
expect_running "$dialog" 0.2
xdotool windowfocus --sync "$dialog_id"
key Escape
expect_exit "$dialog" 0 5
[ -d "$ini" ] || fail "the folder in the file's place has gone"
assert_eq "" "$(ls -A "$ini")" "files written into the folder"
assert_eq Hoverkin.INI "$(ls -A "$XDG_CONFIG_HOME")" "files left beside the settings file"
