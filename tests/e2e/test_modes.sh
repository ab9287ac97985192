# The first argument chooses the mode, compared as a whole and case-sensitively: "/c" and "-c" the
# settings dialog (a window of the application's class, never the saver's); "/s", "-s", nothing and
# every other text the full-screen saver. Qt's own options are switches like any other.
for args in "" "/s" "-s" "/S" "/C" "/P" "/A" "-a" "/c:1234" "s" "/s 123" "-platform xyz" \
  "-platform offscreen"; do
  note "[$args]: the saver"
  # shellcheck disable=SC2086
  start_saver saver $args
  key a
  expect_exit "$saver" 0 5
done

for args in "/c" "-c" "/c 123" "/c -platform offscreen"; do
  note "[$args]: the settings dialog"
  # shellcheck disable=SC2086
  hk_start dialog $args
  id=$(wait_named "ホバーキンの設定")
  case "$(xp info "$id")" in *class=TDesktopWindow*) fail "the dialog carries the saver's class" ;; esac
  assert_eq "" "$(xp class TDesktopWindow)" "saver windows"
  xdotool windowfocus --sync "$id"
  key Escape
  expect_exit "$dialog" 0 5
done

# A program file whose Qt part is missing (a broken installation): the dialog says so and ends with
# 1; the savers need no Qt at all and run as ever.
mkdir "$HK_WORK/alone"
cp "$HOVERKIN" "$HK_WORK/alone/hoverkin"
note "[/c] without the Qt part"
spawn run "$HK_WORK/alone/hoverkin" /c
expect_exit "$run" 1 5
case "$(stderr_of "$run")" in
  *"cannot load the program's Qt part"*"hoverkin-qt.so"*) ;;
  *) fail "stderr: $(stderr_of "$run")" ;;
esac
assert_eq "" "$(xp class TDesktopWindow)" "saver windows"
note "[/s] without the Qt part"
HOVERKIN=$HK_WORK/alone/hoverkin start_saver run /s
key a
expect_exit "$run" 0 5

# The savers are no Qt programs: not one Qt library in their memory, in any mode.
qt_libraries() { grep -c 'libQt6' "/proc/$1/maps" || true; }
for args in "/s" "/p HOST" "--window-id HOST" "--root"; do
  note "[$args] maps no Qt library"
  start_host host 100 80 200 150
  case $args in
    /s) start_saver run /s ;;
    /p*) hk_start run /p "$host" && wait_preview "$host" >/dev/null ;;
    --window-id*) hk_start run --window-id "$host" && wait_drawing "$host" 100 80 200 150 ;;
    --root) spawn run env XSCREENSAVER_WINDOW="$host" "$HOVERKIN" --root && wait_drawing "$host" 100 80 200 150 ;;
  esac
  assert_eq 0 "$(qt_libraries "$run")" "Qt libraries mapped"
  kill -TERM "$run"
  expect_exit "$run" 0 5
  kill "$host_pid"
done
