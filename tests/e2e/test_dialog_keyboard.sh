# The settings dialog "/c" worked with the keyboard alone from the moment it opens: no click and
# no focus given by the test. Once on the bare X server, once under a window manager (openbox).
title="ホバーキンの設定"
ini=$XDG_CONFIG_HOME/Hoverkin.INI
value_of() { sed -n "s/^$1=//p" "$ini" | tr -d '\r'; }

# open_dialog: starts "/c" (its pid goes to dialog), waits for its window (its id to dialog_id)
# and for that to hold the keyboard by itself.
open_dialog() {
  hk_start dialog /c
  dialog_id=$(wait_named "$title") || exit 1
  wait_until 5 focus_is "$dialog_id" || fail "the dialog never got the keyboard ($where)"
}

wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

for where in "no window manager" "openbox"; do
  if [ "$where" = openbox ]; then
    note "under openbox"
    spawn wm openbox --sm-disable
    wait_until 10 wm_running || fail "openbox did not come up: $(stderr_of "$wm")"
  fi

  note "Esc ends the program at once ($where)"
  settings Speed=20
  cp "$ini" "$HK_WORK/before.ini"
  open_dialog
  key Escape
  expect_exit "$dialog" 0 5
  cmp -s "$HK_WORK/before.ini" "$ini" || fail "Esc changed the settings file ($where)"

  note "Tab to the page tabs, Left to 背景, Tab into the group, Down, Enter ($where)"
  rm -f "$ini"
  open_dialog
  key Tab Tab Left Tab Down Return
  expect_exit "$dialog" 0 5
  assert_eq TabSheet5 "$(value_of ActivePage)" "the page chosen with Left ($where)"
  assert_eq 2 "$(value_of BackState)" "the item chosen with Down ($where)"

  note "Ctrl+Tab, Ctrl+Shift+Tab and Ctrl+PgDn step the pages with the focus on OK ($where)"
  rm -f "$ini"
  open_dialog
  # From the about page (the last): スピード, 終わり方, back to スピード, on to 終わり方; OK keeps
  # the focus, so Enter presses it.
  key ctrl+Tab ctrl+Tab ctrl+shift+Tab ctrl+Next Return
  expect_exit "$dialog" 0 5
  assert_eq TabSheet3 "$(value_of ActivePage)" "the page after the steps ($where)"

  note "the speed bar: Up and PageUp toward 速い, Down and PageDown toward 遅い ($where)"
  settings Speed=50 ActivePage=TabSheet1
  open_dialog
  key Tab Tab Tab Up Up Next Down Return # 45, 40, 50, 55
  expect_exit "$dialog" 0 5
  assert_eq 55 "$(value_of Speed)" "Speed after the keys ($where)"

  note "the error box takes the keyboard, and the dialog takes it back ($where)"
  settings Speed=50
  chmod 0444 "$ini"
  cp "$ini" "$HK_WORK/before.ini"
  open_dialog
  key Return
  box=$(wait_named "ホバーキン") || exit 1
  wait_until 5 focus_is "$box" || fail "the error box never got the keyboard ($where)"
  case "$(stderr_of "$dialog")" in
    *"ホバーキン: Hoverkin.INI に書き込めません. ($ini: Permission denied)"*) ;;
    *) fail "stderr ($where): $(stderr_of "$dialog")" ;;
  esac
  key Return
  wait_until 5 no_named "ホバーキン" || fail "the error box stayed ($where)"
  wait_until 5 focus_is "$dialog_id" || fail "the dialog did not get the keyboard back ($where)"
  key Escape
  expect_exit "$dialog" 0 5
  cmp -s "$HK_WORK/before.ini" "$ini" || fail "a read-only settings file was changed ($where)"
  chmod 0644 "$ini"
done
