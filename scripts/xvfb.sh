# Sourced by scripts/run.sh and the end-to-end harness: one way to bring up a virtual X server.

# start_xvfb LOG GEOMETRY: starts Xvfb with one screen of GEOMETRY (e.g. 640x480x24) on a display
# number it picks itself (-displayfd: nothing to probe, no collisions with other servers), waits
# until it listens, then exports DISPLAY. XVFB_PID is set as soon as the server is started, so a
# caller's exit trap can end it. Returns 1, with the server ended, when it does not come up in
# ten seconds; its output is in LOG.
start_xvfb() {
  local log=$1 geometry=$2 number_file number=""
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$geometry" -noreset -nolisten tcp 3>"$number_file" >"$log" 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do
    # The number arrives as one line once the server listens.
    [ "$(wc -l <"$number_file")" -ge 1 ] && number=$(head -n 1 "$number_file") && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$number_file"
  if [ -z "$number" ]; then
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
    return 1
  fi
  export DISPLAY=":$number"
}
