# The Debian package (cpack -G DEB): what it holds, its dependencies, lintian's verdict, and the
# program run from the package unpacked into a temporary root (dpkg-deb -x): its version, a real
# run inside another program's window, started through the xsecurelock module as the locker would,
# and a manual page that renders without warnings.
out=$HK_WORK/cpack
(cd "$HK_BUILD" && cpack -G DEB -B "$out" >"$HK_WORK/cpack.log" 2>&1) || fail "cpack: $(cat "$HK_WORK/cpack.log")"
deb=$(ls "$out"/hoverkin_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no package in $out"

note "contents and dependencies"
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/hoverkin ./usr/libexec/xscreensaver/hoverkin ./usr/libexec/xsecurelock/saver_hoverkin \
  ./usr/share/xscreensaver/config/hoverkin.xml ./usr/share/applications/screensavers/hoverkin.desktop \
  ./usr/share/applications/hoverkin.desktop ./usr/share/man/man6/hoverkin.6.gz; do
  grep -qx "$path" <<<"$contents" || fail "$path missing from the package"
done
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6gui6 libx11-6 libxss1 libpng16-16 libc6; do
  case "$depends" in *"$lib "* | *"$lib,"* | *"$lib") ;; *) fail "no dependency on $lib: $depends" ;; esac
done

note "maintainer and licence"
# The Maintainer field is the build's HOVERKIN_PACKAGE_MAINTAINER, which a packager sets.
maintainer=$(sed -n 's/^HOVERKIN_PACKAGE_MAINTAINER:[A-Z]*=//p' "$HK_BUILD/CMakeCache.txt")
[ -n "$maintainer" ] || fail "no HOVERKIN_PACKAGE_MAINTAINER in the build's cache"
assert_eq "$maintainer" "$(dpkg-deb -f "$deb" Maintainer)" "the package's Maintainer"
copyright=$HK_WORK/copyright
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/hoverkin/copyright >"$copyright" ||
  fail "no copyright file in the package"
# The whole tree's paragraph names the licence of LICENSE at the top of the source.
assert_eq "Files: *|License: Expat" \
  "$(awk '/^Files: \*$/ {p = 1; print; next} p && /^License:/ {print; exit}' "$copyright" | paste -sd'|')" \
  "the licence of the package's files"
grep -q '^ Permission is hereby granted, free of charge' "$copyright" || fail "no Expat licence text"

if command -v lintian >/dev/null; then
  note "lintian"
  lintian "$deb" >"$HK_WORK/lintian.log" 2>&1
  ! grep -E '^E: ' "$HK_WORK/lintian.log" || fail "lintian reports errors"
fi

note "run from the unpacked package"
root=$HK_WORK/root
dpkg-deb -x "$deb" "$root"
assert_eq "hoverkin $(dpkg-deb -f "$deb" Version)" "$("$root/usr/bin/hoverkin" --version)" "--version"
assert_eq "$root/usr/bin/hoverkin" "$(readlink -f "$root/usr/libexec/xscreensaver/hoverkin")" "the xscreensaver mode"
settings Speed=20 BackState=4
start_host host 100 80 200 150
spawn run env XSCREENSAVER_WINDOW="$host" XSECURELOCK_INSIDE_SAVER_MULTIPLEX=1 \
  "$root/usr/libexec/xsecurelock/saver_hoverkin" -root
wait_drawing "$host" 100 80 200 150
moving() {
  xp shot "$HK_WORK/p1.ppm" 100 80 200 150 && sleep 0.1 && xp shot "$HK_WORK/p2.ppm" 100 80 200 150 &&
    [ "$(field inside "$(xp compare "$HK_WORK/p1.ppm" "$HK_WORK/p2.ppm" 0 0 200 150)")" -gt 0 ]
}
wait_until 5 moving || fail "nothing moves in the window"
assert_eq "$(readlink -f "$root/usr/bin/hoverkin")" "$(readlink -f "/proc/$run/exe")" "the program the module runs"
kill -TERM "$run"
expect_exit "$run" 0 5

if command -v man >/dev/null; then
  note "the manual page"
  warnings=$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man6/hoverkin.6.gz" 2>&1 >/dev/null)
  assert_eq "" "$warnings" "warnings of man"
fi
