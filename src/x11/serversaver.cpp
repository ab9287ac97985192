/*
 * Suspends only after the server has confirmed the extension and its version; active_ records
 * that, so the destructor lifts nothing that was not requested. The display must stay open until
 * then.
 */
#include "serversaver.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace hoverkin {

ServerSaverSuspension::ServerSaverSuspension(Display* display) : display_(display) {
  if (!display_) return;
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XScreenSaverQueryExtension(display_, &event_base, &error_base)) return;
  if (!XScreenSaverQueryVersion(display_, &major, &minor)) return;
  // Suspend requests came with 1.1: 1.0 stops here, 1.1 and 2.0 go on.
  if (major < 1 || (major == 1 && minor < 1)) return;
  XScreenSaverSuspend(display_, True);
  XFlush(display_);
  active_ = true;
}

ServerSaverSuspension::~ServerSaverSuspension() {
  if (!active_) return;
  XScreenSaverSuspend(display_, False);
  XFlush(display_);
}

}  // namespace hoverkin
