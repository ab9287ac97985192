# The real xsecurelock with Hoverkin's saver module (XSECURELOCK_SAVER=saver_hoverkin) on two
# monitors: one Hoverkin per monitor draws into the locker's window, icons flying over black (the
# locker keeps no picture of the desktop); a key brings up the locker's password prompt, which
# stays on top of both; once unlocked, every Hoverkin process ends.
source "$(dirname "${BASH_SOURCE[0]}")/daemons.sh"
daemon_setup
settings Speed=20 BackState=1
# The authentication module: the locker's real prompt, and once the test allows it, success.
cat >"$HK_WORK/auth_hoverkin_test" <<SCRIPT
#!/bin/sh
[ -e "$HK_WORK/unlock" ] && exit 0
exec /usr/libexec/xsecurelock/auth_x11
SCRIPT
chmod 0755 "$HK_WORK/auth_hoverkin_test"

spawn locker "${AS_USER[@]}" XSECURELOCK_SAVER="$HK_PREFIX/libexec/xsecurelock/saver_hoverkin" \
  XSECURELOCK_AUTH="$HK_WORK/auth_hoverkin_test" XSECURELOCK_AUTH_TIMEOUT=4 xsecurelock
wait_until 10 hoverkin_count_is 2 || fail "not one Hoverkin per monitor: $(hoverkins | wc -l); $(stderr_of "$locker")"
expect_monitor left 0
expect_monitor right 320
# Black but for the icons (twenty at most, 32x32 each): no desktop, not even dimmed.
black=$(xp count 0 0 640 480 000000)
[ "$black" -gt $((640 * 480 - 20 * 32 * 32)) ] || fail "not a black backdrop: $black black pixels"

note "the password prompt stays on top of both monitors"
key shift
prompt_shown() { [ "$(xp count 40 190 560 30 000000)" -lt 16000 ]; }
wait_until 5 prompt_shown || fail "no prompt"
# The prompt's text lines: nothing draws over them while the icons fly on around them. On a busy
# machine the locker may still be drawing its prompt when it first shows: it is given a moment to
# finish.
wait_until 5 holds_still 0.3 40 195 560 20 || true
expect_unchanged_over 2 40 195 240 20
expect_unchanged_over 1 360 195 240 20
moves_in 0 0 640 480 || fail "the icons stopped"

note "unlocked: the locker ends, and every Hoverkin with it"
touch "$HK_WORK/unlock"
prompt_gone() { ! prompt_shown; }
wait_until 10 prompt_gone || fail "the prompt never went (XSECURELOCK_AUTH_TIMEOUT)"
key shift
expect_exit "$locker" 0 15
wait_until 5 hoverkin_count_is 0 || fail "Hoverkin still runs after unlocking: $(hoverkins)"

# Inside the locker's window the saver made no window of its own: the locker saw no message about
# one (it logs those it does not expect, such as a toolkit's _NET_WM_STATE).
case "$(stderr_of "$locker")" in
  *"unexpected ClientMessage"*) fail "the locker saw windows of ours: $(stderr_of "$locker")" ;;
esac
