// xerror_probe: the X error trap against the test display. Each case makes a request on a window
// that is gone, within a trap, and prints what the trap's Sync said ("error" or "clean"); the
// trap's own report, if any, goes to stderr.
//
//   xerror_probe expected|unexpected|clean|nested|answered|earlier
#include <X11/Xlib.h>

#include <cstdio>
#include <string>

#include "x11errortrap.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: xerror_probe expected|unexpected|clean|nested|answered|earlier\n", stderr);
    return 2;
  }
  const std::string mode = argv[1];
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  // A window that certainly is gone: made and destroyed here.
  const Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
  XDestroyWindow(display, gone);
  XSync(display, False);

  bool failed = false;
  if (mode == "expected") {
    hoverkin::X11ErrorTrap trap(display, {BadWindow});
    XMapWindow(display, gone);
    failed = trap.Sync();
  } else if (mode == "unexpected") {
    hoverkin::X11ErrorTrap trap(display, {BadDrawable});
    XMapWindow(display, gone);
    failed = trap.Sync();
  } else if (mode == "clean") {
    hoverkin::X11ErrorTrap trap(display);
    XMapWindow(display, DefaultRootWindow(display));
    failed = trap.Sync();
  } else if (mode == "nested") {
    // The inner trap takes its own errors; the outer one sees none of them.
    hoverkin::X11ErrorTrap outer(display);
    {
      hoverkin::X11ErrorTrap inner(display, {BadWindow});
      XMapWindow(display, gone);
      if (!inner.Sync()) std::puts("inner missed its error");
    }
    failed = outer.Sync();
  } else if (mode == "answered") {
    // The failed request is the last one and answered (by its error): Sync needs no round trip
    // and still knows of it.
    hoverkin::X11ErrorTrap trap(display, {BadDrawable});
    Window root = 0;
    int x = 0, y = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    XGetGeometry(display, gone, &root, &x, &y, &w, &h, &border, &depth);
    failed = trap.Sync();
  } else if (mode == "earlier") {
    // A request that fails before the trap is set, not waited for: its error is not the trap's
    // (on this quiet connection it is reported as any untrapped one).
    hoverkin::QuietUntrappedErrors(display);
    XFreePixmap(display, gone);
    hoverkin::X11ErrorTrap trap(display, {BadPixmap});
    XMapWindow(display, DefaultRootWindow(display));
    failed = trap.Sync();
  } else {
    return 2;
  }
  std::puts(failed ? "error" : "clean");
  XCloseDisplay(display);
  return 0;
}
