#include "terminationsignals.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace hoverkin {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The write end, for the handler (which can touch nothing but a plain int).
int signal_write_fd = -1;
std::atomic<int> end_at_once{0};

sigset_t TheSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kSignals) sigaddset(&set, s);
  return set;
}

void OnSignal(int) {
  if (end_at_once.load() > 0 || signal_write_fd < 0) _exit(0);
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
  for (int s : kSignals) sigaction(s, &action, nullptr);
}

void Mask(int how) {
  const sigset_t set = TheSignals();
  sigprocmask(how, &set, nullptr);
}

bool fd_held = false;  // a TerminationSignalFd blocks the signals

}  // namespace

TerminationSignalFd::TerminationSignalFd() {
  // The handler ends the program should the descriptor not come, or a signal slip past the mask.
  Install(OnSignal);
  const sigset_t set = TheSignals();
  fd_ = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
  if (fd_ < 0) return;
  Mask(SIG_BLOCK);
  fd_held = true;
}

TerminationSignalFd::~TerminationSignalFd() {
  if (fd_ < 0) return;
  fd_held = false;
  close(fd_);
  // A signal that came meanwhile still ends the program, through the handler, as it is let in.
  Mask(SIG_UNBLOCK);
}

bool TerminationSignalFd::Arrived() {
  if (fd_ < 0) return false;
  bool any = false;
  signalfd_siginfo info;
  while (read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) any = true;
  return any;
}

void WatchTerminationSignals(int write_fd) {
  signal_write_fd = write_fd;
  Install(OnSignal);
}

void UnwatchTerminationSignals() {
  // The handler stays: with nobody reading, it ends the program with 0.
  signal_write_fd = -1;
}

EndAtOnceOnSignal::EndAtOnceOnSignal() {
  end_at_once.fetch_add(1);
  Install(OnSignal);
  if (fd_held) Mask(SIG_UNBLOCK);  // one waiting in the mask ends the program here
}

EndAtOnceOnSignal::~EndAtOnceOnSignal() {
  if (fd_held) Mask(SIG_BLOCK);
  end_at_once.fetch_sub(1);
}

}  // namespace hoverkin
