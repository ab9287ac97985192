# The display scale on a real screen: icons are 32 pixels times the scale that HOVERKIN_SCALE
# forces, else that Xft.dpi asks for in the X resources (loaded with xrdb, as a desktop does), else
# Qt's device pixel ratio, else 1; an icon file gives its entry closest to that size; at every
# scale the flights stay inside the screen, and where Qt scales its geometry the saver's window
# (or a preview) still covers exactly the screen (the host), not twice as much.
#
# Sizes are measured from the screen's pixels over the black backdrop: xprobe cuts each shot into
# patches of non-black pixels. Icons cross one another and merge into larger patches, so a size
# counts as shown when several patches match an icon exactly: a built-in icon's largest patch
# grows by whole pixels, s times as wide and high with s * s times its pixels; a square of an icon
# file is a whole square. A scale that is off by one anywhere matches none of them.
width=640 height=480
shots=15
unset HOVERKIN_SCALE QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_ENABLE_HIGHDPI_SCALING

# patches SCALE: the patches of every shot of the running saver, one per line "x y w h n"; the
# shots are kept as $HK_WORK/shot-N.ppm. Speed=100 gives each shot a frame of its own.
patches() {
  local i
  for i in $(seq "$shots"); do
    xp shot "$HK_WORK/shot-$i.ppm" || fail "no shot"
    xp boxes "$HK_WORK/shot-$i.ppm" 000000
    sleep 0.1
  done
}

# run_scaled OUT "NAME=VALUE..." RESOURCES: the saver with those environment variables under the X
# resources RESOURCES (empty: none), until it has drawn icons; its window must cover the screen.
# Its patches go to OUT, its stderr to OUT.err.
lit() { [ "$(xp count 0 0 "$width" "$height" '!000000')" -gt 0 ]; }
run_scaled() {
  if [ -n "$3" ]; then
    printf '%s\n' "$3" | xrdb -nocpp -load || fail "xrdb could not load '$3'"
  else
    xrdb -nocpp -remove
  fi
  local saver assignment geometry
  for assignment in $2; do local -x "$assignment"; done
  start_saver saver /s
  # Where Qt's ratio does not divide the screen the window reaches a little beyond it.
  geometry=$(xp info "$(viewable_of_class TDesktopWindow)")
  local x y w h
  x=$(field x "$geometry") y=$(field y "$geometry") w=$(field w "$geometry") h=$(field h "$geometry")
  if [ "$x $y" != "0 0" ] || [ "$w" -lt "$width" ] || [ "$h" -lt "$height" ] ||
    [ "$w" -gt $((width + 2)) ] || [ "$h" -gt $((height + 2)) ]; then
    fail "the saver window is ${w}x$h at $x $y on a ${width}x$height screen"
  fi
  wait_until 10 no_named frmLoad || fail "the loading notice stays"
  wait_until 5 lit || fail "no icon drawn"
  patches >"$1"
  key a
  expect_exit "$saver" 0
  stderr_of "$saver" >"$1.err"
}

# Keeps the shots of a failed case beside the build for a look.
keep_shots() {
  local i
  for i in $(seq "$shots"); do cp "$HK_WORK/shot-$i.ppm" "$(artifact "display_scale-$1-$i.ppm")"; done
}

note "the built-in icons' art"
# Each icon's largest patch on black, as an independent decoder (ImageMagick) reads the file. Every
# patch keeps off the icon's outermost ring of pixels (transparent or its black outline): so at
# scale s no icon that lies wholly on the screen lights any of its last s columns or rows.
art=()
for file in "${HK_SOURCE:?}"/resources/icons/Image*.ico; do
  /usr/bin/convert "$file" -background black -flatten -depth 8 "ppm:$HK_WORK/art.ppm" ||
    fail "convert could not read $file"
  xp boxes "$HK_WORK/art.ppm" 000000 >"$HK_WORK/art.txt"
  while read -r x y w h _; do
    if [ "$x" -lt 1 ] || [ "$y" -lt 1 ] || [ $((x + w)) -gt 31 ] || [ $((y + h)) -gt 31 ]; then
      fail "$file: a patch at $x $y $w $h reaches the icon's edge"
    fi
  done <"$HK_WORK/art.txt"
  art+=("$(sort -k5,5n "$HK_WORK/art.txt" | tail -n 1 | cut -d' ' -f3-)")
done
assert_eq 10 "${#art[@]}" "built-in icons"

# The built-in icons: environment | X resources | scale | what stderr says (a pattern)
builtin=(
  "||1|"
  "|Xft.dpi: 192|2|"
  "HOVERKIN_SCALE=3|Xft.dpi: 192|3|"
  "HOVERKIN_SCALE=1|Xft.dpi: 192|1|"
  "HOVERKIN_SCALE=9|Xft.dpi: 192|2|*HOVERKIN_SCALE=9*ignored*"
  "HOVERKIN_SCALE=abc|Xft.dpi: 192|2|*HOVERKIN_SCALE=abc*ignored*"
  # The saver is no Qt program: Qt's variables are no scale source.
  "QT_SCALE_FACTOR=2||1|"
  "QT_ENABLE_HIGHDPI_SCALING=1|Xft.dpi: 192|2|"
  "QT_SCALE_FACTOR=3 HOVERKIN_SCALE=2||2|"
)
settings BackState=3 Speed=100
for entry in "${builtin[@]}"; do
  IFS='|' read -r environment resources scale message <<<"$entry"
  note "environment '$environment', resources '$resources': scale $scale"
  out=$HK_WORK/patches.txt
  run_scaled "$out" "$environment" "$resources"
  err=$(cat "$out.err")
  if [ -n "$message" ]; then
    # shellcheck disable=SC2053
    [[ $err == $message ]] || fail "stderr does not say '$message': '$err'"
  else
    [[ $err != *HOVERKIN_SCALE* ]] || fail "a valid scale was complained about: '$err'"
  fi
  expected=()
  for patch in "${art[@]}"; do
    read -r w h n <<<"$patch"
    expected+=("$((w * scale)) $((h * scale)) $((n * scale * scale))")
  done
  matches=$(cut -d' ' -f3- "$out" | grep -cxF "$(printf '%s\n' "${expected[@]}")")
  note "$matches of $(wc -l <"$out") patches are whole icons"
  if [ "$matches" -lt 5 ]; then
    keep_shots "builtin-$scale"
    fail "scale $scale: only $matches patches of whole icons; the most common patches (w h n):
$(cut -d' ' -f3- "$out" | sort | uniq -c | sort -rn | head -n 8)"
  fi
  # A patch in the last columns or rows is an icon cut by the screen's edge.
  while read -r x y w h _; do
    if [ $((x + w)) -gt $((width - scale)) ] || [ $((y + h)) -gt $((height - scale)) ]; then
      keep_shots "edge-$scale"
      fail "scale $scale: an icon past the screen's edge: a patch at $x $y $w $h"
    fi
  done <"$out"
done

note "icon files with a 32x32 and a 64x64 entry"
# One file holds its 32x32 entry first, the other its 64x64 one: opaque squares of four colours.
# Many copies of each, so that few of the flying icons are built-in ones.
dir=$HK_WORK/icons
mkdir -p "$dir"
write_two_entry_icon "$HK_WORK/small-first.ico" 32 ff8000 64 0080ff
write_two_entry_icon "$HK_WORK/large-first.ico" 64 00c060 32 c000c0
# shellcheck disable=SC2046
copies "$HK_WORK/small-first.ico" "$dir" $(printf 's%02d.ico ' $(seq 45))
# shellcheck disable=SC2046
copies "$HK_WORK/large-first.ico" "$dir" $(printf 'l%02d.ico ' $(seq 45))

# forced scale | colours shown | colours never shown | side of a square
files=(
  "1|ff8000 c000c0|0080ff 00c060|32"
  "2|0080ff 00c060|ff8000 c000c0|64"
  "3|0080ff 00c060|ff8000 c000c0|96"
)
settings IconSelect=1 "IconDir=$dir" BackState=3 Speed=100
for entry in "${files[@]}"; do
  IFS='|' read -r scale shown hidden side <<<"$entry"
  note "scale $scale: squares of $side pixels in $shown"
  out=$HK_WORK/patches.txt
  run_scaled "$out" "HOVERKIN_SCALE=$scale" ""
  # Every icon file flies in most frames: the wrong entry would show in any shot.
  for colour in $shown; do
    for i in $(seq "$shots") never; do
      [ "$i" != never ] || fail "scale $scale: no pixel of $colour shown"
      [ "$(xp count 0 0 "$width" "$height" "$colour" "$HK_WORK/shot-$i.ppm")" = 0 ] || break
    done
  done
  for colour in $hidden; do
    for i in $(seq 1 3 "$shots"); do
      n=$(xp count 0 0 "$width" "$height" "$colour" "$HK_WORK/shot-$i.ppm")
      [ "$n" = 0 ] || { keep_shots "files-$scale" && fail "scale $scale: $n pixels of $colour, the wrong entry"; }
    done
  done
  squares=0
  while read -r x y w h n; do
    [ "$n" = $((w * h)) ] || continue # squares crossing others
    # A whole rectangle at the right or bottom edge smaller than a square is an icon cut there.
    if { [ $((x + w)) = "$width" ] || [ $((y + h)) = "$height" ]; } &&
      { [ "$w" -lt "$side" ] || [ "$h" -lt "$side" ]; }; then
      keep_shots "files-$scale"
      fail "scale $scale: a cut square: $w x $h at $x $y"
    fi
    [ "$w" = "$side" ] && [ "$h" = "$side" ] && squares=$((squares + 1))
  done <"$out"
  note "$squares whole squares"
  [ "$squares" -ge 5 ] || fail "scale $scale: only $squares whole squares of $side pixels"
done

note "a preview and a daemon's window at scale 2"
# Both fill their host window exactly, as the saver fills the screen.
xrdb -nocpp -merge <<<"Xft.dpi: 192"
for way in preview window-id; do
  start_host host 100 80 200 150
  case $way in
    preview)
      spawn run "$HOVERKIN" /p "$host"
      child=$(wait_preview "$host")
      assert_eq "x=0 y=0 w=200 h=150" "$(xp info "$child" | cut -d' ' -f2-5)" "the $way window"
      ;;
    window-id)
      spawn run "$HOVERKIN" --window-id "$host" --backdrop black
      wait_drawing "$host" 100 80 200 150
      covered() { [ "$(xp count 100 80 200 150 336699)" = 0 ]; }
      wait_until 5 covered || fail "the window's own pixels show: $(xp count 100 80 200 150 336699)"
      ;;
  esac
  kill "$run" && expect_exit "$run" 0
  kill "$host_pid"
done
xrdb -nocpp -remove
