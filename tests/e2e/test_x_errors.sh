# The X error trap: an error the caller expects (a window that vanished) is taken silently; any
# other is reported on stderr with its reason; either way the caller learns that the request
# failed.

while IFS='|' read -r mode sync report; do
  note "$mode"
  "$HK_XERROR_PROBE" "$mode" >"$HK_WORK/probe.out" 2>"$HK_WORK/probe.err" ||
    fail "$mode: the probe failed: $(cat "$HK_WORK/probe.err")"
  assert_eq "$sync" "$(cat "$HK_WORK/probe.out")" "$mode: what Sync said"
  if [ -n "$report" ]; then
    grep -qE "$report" "$HK_WORK/probe.err" ||
      fail "$mode: no report matching '$report' on stderr: '$(cat "$HK_WORK/probe.err")'"
  else
    assert_eq "" "$(cat "$HK_WORK/probe.err")" "$mode: stderr"
  fi
done <<'CASES'
expected|error|
unexpected|error|^hoverkin: X error BadWindow \(invalid Window parameter\) \(code 3\), request X_MapWindow \(8\.0\), resource 0x[0-9a-f]+$
clean|clean|
nested|clean|
answered|error|
earlier|clean|^hoverkin: X error BadPixmap \(invalid Pixmap parameter\) \(code 4\), request X_FreePixmap \(54\.0\), resource 0x[0-9a-f]+$
CASES
