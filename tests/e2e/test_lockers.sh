# The lockers that start a plain full-screen saver, set up exactly as the README says:
# "xss-lock -- hoverkin /s" (started when the X server's screen saver activates) and
# "xautolock -time 5 -locker 'hoverkin /s'" (here made to lock at once with -locknow). Each
# starts the installed Hoverkin, whose saver then ends on a key press as usual.
source "$(dirname "${BASH_SOURCE[0]}")/daemons.sh"
daemon_setup
settings Speed=20 StopOnKey=1
saver_up() { [ -n "$(viewable_of_class TDesktopWindow)" ]; }
saver_gone() { [ -z "$(xp class TDesktopWindow)" ] && hoverkin_count_is 0; }
# The locker may not listen yet when asked first: ask again until it has started the saver.
saver_started() { ! hoverkin_count_is 0; }
ask_until_started() { "$@" >/dev/null 2>&1; wait_until 2 saver_started; }

note "xss-lock"
spawn locker "${AS_USER[@]}" xss-lock -- hoverkin /s
wait_until 15 ask_until_started xset s activate || fail "xss-lock started no saver: $(stderr_of "$locker")"
wait_until 10 saver_up || fail "no saver window"
expect_monitor left 0
sleep 0.3
key a
wait_until 5 saver_gone || fail "the saver did not end on a key"
# Without systemd-logind (as on this machine) xss-lock stops at an assertion once its locker has
# ended; in a desktop session it goes on.
kill "$locker" 2>/dev/null || true

note "xautolock"
spawn locker "${AS_USER[@]}" xautolock -time 5 -locker 'hoverkin /s'
wait_until 15 ask_until_started as_user xautolock -locknow ||
  fail "xautolock started no saver: $(stderr_of "$locker")"
wait_until 10 saver_up || fail "no saver window"
expect_monitor left 0
sleep 0.3
key a
wait_until 5 saver_gone || fail "the saver did not end on a key"
kill "$locker" 2>/dev/null || fail "the locker ended: $(stderr_of "$locker")"
