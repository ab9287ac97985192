# When the X server goes away under it, the saver ends promptly and quietly with exit code 0 (the
# pointer, the windows and the screen saver state went with the server).
start_saver saver /s
kill "$HK_XVFB_PID"
expect_exit "$saver" 0 10
case "$(stderr_of "$saver")" in *"X display is gone"*) ;; *) fail "stderr: $(stderr_of "$saver")" ;; esac

# The same when the server goes just after the first picture, while the program may still be
# starting Qt: the saver is held as soon as its window shows, the server ended, the saver let go.
note "the server goes just after the first picture"
start_xvfb "$HK_WORK/xvfb-second.log" 640x480x24 || fail "no second X server"
hk_start saver /s
xp await TDesktopWindow 100 100 000000 10 >/dev/null || fail "no first picture"
kill -STOP "$saver"
kill "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null
kill -CONT "$saver"
expect_exit "$saver" 0 10
case "$(stderr_of "$saver")" in *"X display is gone"*) ;; *) fail "stderr: $(stderr_of "$saver")" ;; esac

# And when the pipe it was given as standard error has lost its reader, as a daemon's may: the
# message about the gone display fails to be written, and the saver still ends with 0, not by
# SIGPIPE.
note "the server goes while standard error is a pipe nobody reads"
start_xvfb "$HK_WORK/xvfb-third.log" 640x480x24 || fail "no third X server"
spawn saver bash -c 'exec 2> >(:); wait $!; exec "$0" /s' "$HOVERKIN"
xp await TDesktopWindow 100 100 000000 10 >/dev/null || fail "no first picture"
kill "$XVFB_PID"
expect_exit "$saver" 0 10
