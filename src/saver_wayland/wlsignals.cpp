/*
 * Gives the three signals two routes: blocked, they wait to be read from the returned descriptor;
 * unblocked, they run a handler that exits.
 */
#include "wlsignals.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <initializer_list>

namespace hoverkin {

const sigset_t& EndingSignals() {
  static const sigset_t set = [] {
    sigset_t s;
    sigemptyset(&s);
    sigaddset(&s, SIGTERM);
    sigaddset(&s, SIGINT);
    sigaddset(&s, SIGHUP);
    return s;
  }();
  return set;
}

int WatchEndingSignals() {
  struct sigaction end {};
  // _exit may be called from a signal handler; exit would run destructors amid interrupted code.
  end.sa_handler = [](int) { _exit(0); };
  sigemptyset(&end.sa_mask);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &end, nullptr);
  const int fd = signalfd(-1, &EndingSignals(), SFD_CLOEXEC | SFD_NONBLOCK);
  sigprocmask(SIG_BLOCK, &EndingSignals(), nullptr);
  return fd;
}

}  // namespace hoverkin
