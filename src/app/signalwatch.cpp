#include "signalwatch.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace hoverkin {

namespace {

// The write end, for the handler (which can touch nothing but a plain int).
int signal_write_fd = -1;
std::atomic<bool> end_at_once{false};

void OnSignal(int) {
  if (end_at_once.load()) _exit(0);
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const auto written = write(signal_write_fd, &byte, 1);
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
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0) return;
  read_end_.reset(fds[0]);
  write_end_.reset(fds[1]);
  signal_write_fd = write_end_.get();
  notifier_ = std::make_unique<QSocketNotifier>(read_end_.get(), QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &SignalWatch::Drain);
  Install(OnSignal);
}

SignalWatch::~SignalWatch() {
  if (!notifier_) return;
  Install(SIG_DFL);
  signal_write_fd = -1;
  notifier_.reset();
}

EndAtOnceOnSignal::EndAtOnceOnSignal() {
  end_at_once.store(true);
  // Before any watch exists (the saver's first picture comes before Qt starts) the handlers are
  // this object's to install.
  if (signal_write_fd < 0) Install(OnSignal);
}

EndAtOnceOnSignal::~EndAtOnceOnSignal() {
  end_at_once.store(false);
  if (signal_write_fd < 0) Install(SIG_DFL);
}

void SignalWatch::Drain() {
  char buffer[64];
  bool any = false;
  while (read(read_end_.get(), buffer, sizeof buffer) > 0) any = true;
  if (any) emit terminationRequested();
}

}  // namespace hoverkin
