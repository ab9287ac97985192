#include "standardstreams.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace hoverkin {

void OpenClosedStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is this one: the lower ones are open by now.
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0 && null != fd) close(null);  // cannot happen; never leak one
  }
}

void IgnoreBrokenPipes() {
  signal(SIGPIPE, SIG_IGN);
}

// Async-signal-safe: it runs in a child between fork and exec.
void RestoreBrokenPipeSignal() {
  signal(SIGPIPE, SIG_DFL);
}

}  // namespace hoverkin
