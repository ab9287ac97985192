#include "serversaver.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <cstdio>

#include "x11errortrap.h"

namespace hoverkin {

ServerSaverRefusal::ServerSaverRefusal(Display* display) : display_(display) {
  if (!display_) return;
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XScreenSaverQueryExtension(display_, &event_base, &error_base)) return;
  if (!XScreenSaverQueryVersion(display_, &major, &minor)) return;
  {
    // A window that takes no input and shows nothing, off the screen, so the server's saver, once
    // it "starts", changes nothing of what is seen and catches no pointer event.
    X11ErrorTrap trap(display_);
    XSetWindowAttributes attributes{};
    XScreenSaverSetAttributes(display_, DefaultRootWindow(display_), -1, -1, 1, 1, 0, 0, InputOnly,
                              nullptr, 0, &attributes);
    registered_ = !trap.Sync();
  }
  if (registered_) return;
  if (major > 1 || (major == 1 && minor >= 1)) {
    std::fputs(
        "hoverkin: another program holds the X server's screen saver; holding it off instead "
        "(the monitors' power saving waits too)\n",
        stderr);
    XScreenSaverSuspend(display_, True);
    XFlush(display_);
    suspended_ = true;
  }
}

ServerSaverRefusal::~ServerSaverRefusal() {
  if (registered_) {
    X11ErrorTrap trap(display_);
    XScreenSaverUnsetAttributes(display_, DefaultRootWindow(display_));
    trap.Sync();
  }
  if (suspended_) {
    XScreenSaverSuspend(display_, False);
    XFlush(display_);
  }
}

}  // namespace hoverkin
