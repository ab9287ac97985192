#include "terminationsignals.h"

#include <signal.h>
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

void WatchTerminationSignals(int write_fd) {
  signal_write_fd = write_fd;
  Install(OnSignal);
}

void UnwatchTerminationSignals() {
  Install(SIG_DFL);
  signal_write_fd = -1;
}

EndAtOnceOnSignal::EndAtOnceOnSignal() {
  end_at_once.store(true);
  // Before any watch exists the handlers are this object's to install.
  if (signal_write_fd < 0) Install(OnSignal);
}

EndAtOnceOnSignal::~EndAtOnceOnSignal() {
  end_at_once.store(false);
  if (signal_write_fd < 0) Install(SIG_DFL);
}

}  // namespace hoverkin
