#include "x11grab.h"

#include <X11/Xlib.h>

namespace hoverkin {

namespace {

constexpr int kRetryMs = 50;

}  // namespace

InputGrab::InputGrab(Display* display, unsigned long window) : display_(display), window_(window) {
  if (!display_) return;
  retry_.setInterval(kRetryMs);
  QObject::connect(&retry_, &QTimer::timeout, [this] { TryGrab(); });
  // The window's map, just requested, reaches the server first: a window that bypasses the window
  // manager is viewable at once, and the grabs can be had before any input comes.
  XSync(display_, False);
  TryGrab();
}

InputGrab::~InputGrab() {
  if (!display_) return;
  if (keyboard_) XUngrabKeyboard(display_, CurrentTime);
  if (pointer_) XUngrabPointer(display_, CurrentTime);
  XFlush(display_);
}

void InputGrab::TryGrab() {
  // Events still go to the saver's own windows as they normally would (owner events): the saver
  // window's handlers, and an error box of ours, work as without the grab.
  if (!keyboard_) {
    keyboard_ = XGrabKeyboard(display_, window_, True, GrabModeAsync, GrabModeAsync, CurrentTime) ==
                GrabSuccess;
  }
  if (!pointer_) {
    constexpr unsigned int kPointerEvents =
        ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask;
    pointer_ = XGrabPointer(display_, window_, True, kPointerEvents, GrabModeAsync, GrabModeAsync,
                            None, None, CurrentTime) == GrabSuccess;
  }
  if (keyboard_ && pointer_) {
    retry_.stop();
  } else if (!retry_.isActive()) {
    retry_.start();
  }
}

}  // namespace hoverkin
