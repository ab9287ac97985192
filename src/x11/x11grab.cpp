#include "x11grab.h"

#include <X11/Xlib.h>

#include "x11inputgrab.h"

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
  GrabInput(display_, window_, keyboard_, pointer_);
  if (keyboard_ && pointer_) {
    retry_.stop();
  } else if (!retry_.isActive()) {
    retry_.start();
  }
}

}  // namespace hoverkin
