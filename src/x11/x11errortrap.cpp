#include "x11errortrap.h"

#include <X11/Xlib.h>

namespace hoverkin {

namespace {

// The innermost trap; Xlib's error handler is one for the whole process.
X11ErrorTrap* active_trap = nullptr;
int* active_count = nullptr;

int CountError(Display*, XErrorEvent*) {
  if (active_count) ++*active_count;
  return 0;
}

}  // namespace

X11ErrorTrap::X11ErrorTrap(Display* display)
    : display_(display), previous_(nullptr), outer_(active_trap) {
  XSync(display_, False);  // errors of earlier requests are not ours
  previous_ = reinterpret_cast<Handler>(XSetErrorHandler(CountError));
  active_trap = this;
  active_count = &errors_;
}

X11ErrorTrap::~X11ErrorTrap() {
  XSync(display_, False);
  XSetErrorHandler(reinterpret_cast<XErrorHandler>(previous_));
  active_trap = outer_;
  active_count = outer_ ? &outer_->errors_ : nullptr;
}

bool X11ErrorTrap::Sync() {
  XSync(display_, False);
  return errors_ != 0;
}

}  // namespace hoverkin
