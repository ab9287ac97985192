// SIGTERM and SIGINT, the requests to end that come from outside (a daemon, a terminal). Their
// handler writes one byte into a pipe, which the event loop reads (SignalWatch), or ends the
// program at once where no event loop reads it (EndAtOnceOnSignal).
#pragma once

namespace hoverkin {

// Installs the handler, which writes into `write_fd` (or ends the program, as below).
void WatchTerminationSignals(int write_fd);
// Puts the default handlers back.
void UnwatchTerminationSignals();

// While one lives, SIGTERM and SIGINT end the process at once with exit code 0. For stretches in
// which the event loop cannot run (the saver's show handler, whose icon scan can take minutes), so
// nothing would read the self-pipe; also before the event loop exists, and across its start. Safe
// there: the saver writes no file, and what it changed on the display (hidden pointer, windows,
// the held-off screen saver) the X server undoes when the connection goes.
class EndAtOnceOnSignal {
 public:
  EndAtOnceOnSignal();
  ~EndAtOnceOnSignal();
  EndAtOnceOnSignal(const EndAtOnceOnSignal&) = delete;
  EndAtOnceOnSignal& operator=(const EndAtOnceOnSignal&) = delete;
};

}  // namespace hoverkin
