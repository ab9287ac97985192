# The lockers that start a plain full-screen saver, set up exactly as the README says:
# "xss-lock -- hoverkin /s" (started when the X server's screen saver activates) and
# "xautolock -time 5 -locker 'hoverkin /s'" (here made to lock at once with -locknow). Each
# starts the installed Hoverkin, whose saver then ends on a key press as usual.
source "$(dirname "${BASH_SOURCE[0]}")/daemons.sh"
daemon_setup
settings Speed=20 StopOnKey=1
saver_up() { [ -n "$(viewable_of_class TDesktopWindow)" ]; }
saver_gone() { [ -z "$(xp class TDesktopWindow)" ] && hoverkin_count_is 0; }

note "xss-lock"
spawn locker "${AS_USER[@]}" xss-lock -- hoverkin /s
sleep 0.5
running "$locker" || fail "xss-lock ended: $(stderr_of "$locker")"
xset s activate
wait_until 10 saver_up || fail "xss-lock started no saver: $(stderr_of "$locker")"
expect_monitor left 0
sleep 0.3
key a
wait_until 5 saver_gone || fail "the saver did not end on a key"
# Without systemd-logind (as on this machine) xss-lock stops at an assertion once its locker has
# ended; in a desktop session it goes on.
kill "$locker" 2>/dev/null || true

note "xautolock"
spawn locker "${AS_USER[@]}" xautolock -time 5 -locker 'hoverkin /s'
sleep 0.5
as_user xautolock -locknow
wait_until 10 saver_up || fail "xautolock started no saver: $(stderr_of "$locker")"
expect_monitor left 0
sleep 0.3
key a
wait_until 5 saver_gone || fail "the saver did not end on a key"
kill "$locker" 2>/dev/null || fail "the locker ended: $(stderr_of "$locker")"
