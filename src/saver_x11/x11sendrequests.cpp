#include "x11sendrequests.h"

#include <X11/Xlibint.h>

namespace hoverkin {

void SendRequests(Display* display) {
  // Xlib's own send, as XFlush makes it, without the read XFlush adds.
  LockDisplay(display);
  _XSend(display, nullptr, 0);
  UnlockDisplay(display);
}

}  // namespace hoverkin
