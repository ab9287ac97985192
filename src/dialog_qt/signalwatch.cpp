/*
 * Passes termination signals through a socket pair, so that Drain emits the Qt signal from the
 * event loop.
 */
#include "signalwatch.h"

#include <sys/socket.h>
#include <unistd.h>

namespace hoverkin {

SignalWatch::SignalWatch(QObject* parent) : QObject(parent) {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0) return;
  read_end_.reset(fds[0]);
  write_end_.reset(fds[1]);
  notifier_ = std::make_unique<QSocketNotifier>(read_end_.get(), QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &SignalWatch::Drain);
  WatchTerminationSignals(write_end_.get());
}

SignalWatch::~SignalWatch() {
  // No notifier means the pair was never made and no handlers were installed.
  if (!notifier_) return;
  UnwatchTerminationSignals();
  notifier_.reset();
}

void SignalWatch::Drain() {
  char buffer[64];
  // Several waiting bytes merge into one emission; the nonblocking read ends the loop.
  bool any = false;
  while (read(read_end_.get(), buffer, sizeof buffer) > 0) any = true;
  if (any) emit terminationRequested();
}

}  // namespace hoverkin
