// put_floor: the floor of a saver's steady frames on X: a full-screen window of its own (class
// PutFloor) that, every 60 ms, puts one 32x32 rectangle from a screen-sized frame buffer in
// shared memory and flushes, and does nothing else: one wake and one put a frame, no pixels drawn,
// no events read. What bench/present.sh sets the saver's processor time beside, to tell what the
// saver's own work costs from what any program that shows a frame 16 times a second pays on the
// machine. It runs until a signal ends it.
#include <X11/Xlib.h>
#include <poll.h>

#include "shm_image.h"

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display || !XShmQueryExtension(display)) return 2;
  const int screen = DefaultScreen(display);
  const int w = DisplayWidth(display, screen), h = DisplayHeight(display, screen);
  if (w < 64 || h < 64) return 2;
  XSetWindowAttributes attrs{};
  attrs.override_redirect = True;
  attrs.background_pixel = BlackPixel(display, screen);
  const Window window =
      XCreateWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(w),
                    static_cast<unsigned>(h), 0, CopyFromParent, InputOutput, CopyFromParent,
                    CWOverrideRedirect | CWBackPixel, &attrs);
  XClassHint hint{const_cast<char*>("put_floor"), const_cast<char*>("PutFloor")};
  XSetClassHint(display, window, &hint);
  XMapWindow(display, window);

  XShmSegmentInfo info{};
  XImage* image = NewSharedImage(display, DefaultVisual(display, screen),
                                 static_cast<unsigned>(DefaultDepth(display, screen)),
                                 static_cast<unsigned>(w), static_cast<unsigned>(h), info);
  if (!image) return 2;
  GC gc = XCreateGC(display, window, 0, nullptr);

  // A rectangle that moves along a row, as an icon does; the buffer's pixels are never written.
  for (int x = 0;; x = (x + 37) % (w - 32)) {
    poll(nullptr, 0, 60);
    XShmPutImage(display, window, gc, image, x, 32, x, 32, 32, 32, False);
    XFlush(display);
  }
}
