// The signals that end the saver (SIGTERM, SIGINT, SIGHUP): read from a signalfd in the loop, and
// ending the program at once (exit code 0) wherever they are not blocked.
#pragma once

#include <signal.h>

namespace hoverkin {

const sigset_t& EndingSignals();

// Installs the immediate end, blocks the signals and returns a signalfd for them (-1 if none).
int WatchEndingSignals();

}  // namespace hoverkin
