# When the X server goes away under it, the saver ends promptly and quietly with exit code 0 (the
# pointer, the windows and the screen saver state went with the server).
start_saver saver /s
kill "$HK_XVFB_PID"
expect_exit "$saver" 0 10
case "$(stderr_of "$saver")" in *"X display is gone"*) ;; *) fail "stderr: $(stderr_of "$saver")" ;; esac
