// shm_peer: the floor for showing a picture of the screen: captures the root with XShmGetImage
// and puts it with XShmPutImage into a full-screen window of its own (class ShmPeer, magenta
// until the picture is in), then stays until a signal ends it. What bench/present.sh measures the
// saver's first picture against.
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>

#include "shm_image.h"

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display || !XShmQueryExtension(display)) return 2;
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  const auto w = static_cast<unsigned>(DisplayWidth(display, screen));
  const auto h = static_cast<unsigned>(DisplayHeight(display, screen));
  Visual* visual = DefaultVisual(display, screen);
  const auto depth = static_cast<unsigned>(DefaultDepth(display, screen));

  XShmSegmentInfo info{};
  XImage* image = NewSharedImage(display, visual, depth, w, h, info);
  if (!image) return 2;
  if (!XShmGetImage(display, root, image, 0, 0, AllPlanes)) return 2;

  XSetWindowAttributes attrs{};
  attrs.override_redirect = True;
  attrs.background_pixel = 0xFF00FF;
  const Window window =
      XCreateWindow(display, root, 0, 0, w, h, 0, static_cast<int>(depth), InputOutput, visual,
                    CWOverrideRedirect | CWBackPixel, &attrs);
  XClassHint hint{const_cast<char*>("shm_peer"), const_cast<char*>("ShmPeer")};
  XSetClassHint(display, window, &hint);
  XMapWindow(display, window);
  GC gc = XCreateGC(display, window, 0, nullptr);
  XShmPutImage(display, window, gc, image, 0, 0, 0, 0, w, h, False);
  XSync(display, False);
  pause();
  return 0;
}
