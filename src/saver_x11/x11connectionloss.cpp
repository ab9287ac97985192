#include "x11connectionloss.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>

namespace hoverkin {

namespace {

// Xlib's handler for a broken connection; it must not return.
int OnIoError(Display*) {
  EndAfterDisplayLoss();
}

}  // namespace

void EndAfterDisplayLoss() {
  std::fputs("hoverkin: the X display is gone; ending\n", stderr);
  std::fflush(nullptr);
  _exit(0);
}

void EndQuietlyWhenConnectionIsLost() {
  XSetIOErrorHandler(OnIoError);
}

}  // namespace hoverkin
