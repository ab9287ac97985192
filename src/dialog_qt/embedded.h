// The run inside a screen-saver daemon's window (xscreensaver's `--root` or `--window-id`,
// xsecurelock's saver): the saver with the user's whole settings, drawn as a child of the given
// window at its full size and following its size. No window of its own on top, no raising, no
// pointer hiding, no single-instance lock (the daemons start one copy per monitor); input is the
// daemon's. Ends on SIGTERM, or when the window goes.
#pragma once

#include <string>

#include "cmdline.h"

namespace hoverkin {

class SignalWatch;

// Runs until the end; returns the exit code (0 also when `run.window` names no window).
int RunEmbedded(const StartUp& run, const std::string& first_argument, SignalWatch& terminations);

}  // namespace hoverkin
