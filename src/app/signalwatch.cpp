#include "signalwatch.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace hoverkin {

namespace {

int pipe_fds[2] = {-1, -1};
std::atomic<bool> end_at_once{false};

void OnSignal(int) {
  if (end_at_once.load()) _exit(0);
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const auto written = write(pipe_fds[1], &byte, 1);
  errno = saved;
}

void Install(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

}  // namespace

SignalWatch::SignalWatch(QObject* parent) : QObject(parent) {
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipe_fds) != 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(pipe_fds[0], QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &SignalWatch::Drain);
  Install(OnSignal);
}

SignalWatch::~SignalWatch() {
  if (!notifier_) return;
  Install(SIG_DFL);
  notifier_.reset();
  close(pipe_fds[0]);
  close(pipe_fds[1]);
  pipe_fds[0] = pipe_fds[1] = -1;
}

EndAtOnceOnSignal::EndAtOnceOnSignal() {
  end_at_once.store(true);
}

EndAtOnceOnSignal::~EndAtOnceOnSignal() {
  end_at_once.store(false);
}

void SignalWatch::Drain() {
  char buffer[64];
  bool any = false;
  while (read(pipe_fds[0], buffer, sizeof buffer) > 0) any = true;
  if (any) emit terminationRequested();
}

}  // namespace hoverkin
