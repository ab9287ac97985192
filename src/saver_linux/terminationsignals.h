// SIGTERM, SIGINT and SIGHUP: the requests to end that come from outside (a daemon, a terminal, a
// closed terminal or a logout). Every one ends the program with exit code 0, never by the
// signal's default action.
//
// Three ways to take them, one for each kind of stretch of a run:
// - TerminationSignalFd: the saver's own poll() loop reads them from a descriptor;
// - WatchTerminationSignals: an event loop of a toolkit reads a byte from a pipe (SignalWatch);
// - EndAtOnceOnSignal: where no loop runs (the show handler's icon scan can take minutes, a box's
//   start), they end the program at once. Safe there: the saver writes no file, and what it
//   changed on the display (hidden pointer, windows, the held-off screen saver) the display
//   server undoes when the connection goes.
#pragma once

namespace hoverkin {

// While one lives, the three signals are blocked and arrive as readable data on Fd(). A signal
// already pending when it is made is read too.
class TerminationSignalFd {
 public:
  TerminationSignalFd();
  ~TerminationSignalFd();
  TerminationSignalFd(const TerminationSignalFd&) = delete;
  TerminationSignalFd& operator=(const TerminationSignalFd&) = delete;

  // For poll(); -1 when the system gave none (then EndAtOnceOnSignal's handler stays in charge).
  int Fd() const { return fd_; }
  // Reads what arrived; true when any of the signals did.
  bool Arrived();

 private:
  int fd_ = -1;
};

// Installs the handler, which writes a byte into `write_fd` (or ends the program, as below).
void WatchTerminationSignals(int write_fd);
// Ends the watch; from then on the signals end the program at once with 0.
void UnwatchTerminationSignals();

// While one lives, the three signals end the process at once with exit code 0, also where a
// TerminationSignalFd holds them blocked (they are let through for the while, and one that was
// waiting ends the process as this is made).
class EndAtOnceOnSignal {
 public:
  EndAtOnceOnSignal();
  ~EndAtOnceOnSignal();
  EndAtOnceOnSignal(const EndAtOnceOnSignal&) = delete;
  EndAtOnceOnSignal& operator=(const EndAtOnceOnSignal&) = delete;
};

}  // namespace hoverkin
