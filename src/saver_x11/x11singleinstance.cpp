#include "x11singleinstance.h"

#include <X11/Xlib.h>

#include <string>

#include "x11errortrap.h"

namespace hoverkin {

namespace {

Atom ClaimAtom(Display* display) {
  const std::string name = "HOVERKIN_SAVER_S" + std::to_string(DefaultScreen(display));
  return XInternAtom(display, name.c_str(), False);
}

}  // namespace

SaverClaim::SaverClaim(Display* display) : display_(display) {
  if (!display_) {
    held_ = true;
    return;
  }
  X11ErrorTrap trap(display_);
  const Atom claim = ClaimAtom(display_);
  owner_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), -1, -1, 1, 1, 0, 0, 0);
  // Test and set with every other client held off: two starts cannot both find the claim free.
  XGrabServer(display_);
  if (XGetSelectionOwner(display_, claim) == None) {
    XSetSelectionOwner(display_, claim, owner_, CurrentTime);
  }
  XUngrabServer(display_);
  held_ = XGetSelectionOwner(display_, claim) == owner_;
  if (trap.Sync()) held_ = false;
}

SaverClaim::~SaverClaim() {
  if (!display_ || !owner_) return;
  X11ErrorTrap trap(display_);
  XDestroyWindow(display_, owner_);  // which gives up the selection
  trap.Sync();
}

bool SaverClaimed(Display* display) {
  return XGetSelectionOwner(display, ClaimAtom(display)) != None;
}

}  // namespace hoverkin
