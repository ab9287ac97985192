// look_probe: the first picture as the X server draws it (X11Presenter::TakeScreen, PutWithLook)
// against the backdrop the client makes of the same screen (FillFromTakenScreen, MakeBackdrop),
// pixel for pixel.
//
//   look_probe X Y W H BACKSTATE...
// for each BackState: takes the screen's W x H rectangle at (X, Y) with the window of its own there
// unmapped, maps it, puts the screen up with the server drawing the look, reads the whole window
// back, has the screen written into a shared frame buffer and prints "BACKSTATE differ=N taken=T",
// N the pixels whose colour differs from the client's backdrop of it, T those of the screen written
// that differ from a plain capture (0 for the looks that take none). Exit status 2 when the server
// cannot draw the look for us.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "backdrop.h"
#include "x11capture.h"
#include "x11present.h"

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fputs("usage: look_probe X Y W H BACKSTATE...\n", stderr);
    return 2;
  }
  const int x = std::atoi(argv[1]), y = std::atoi(argv[2]);
  const int w = std::atoi(argv[3]), h = std::atoi(argv[4]);
  Display* display = XOpenDisplay(nullptr);
  if (!display || w <= 0 || h <= 0) return 2;
  XSetWindowAttributes attrs{};
  attrs.override_redirect = True;
  attrs.background_pixmap = None;  // as the saver's: nothing painted before the picture
  attrs.event_mask = ExposureMask;
  const Window window =
      XCreateWindow(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(w),
                    static_cast<unsigned>(h), 0, CopyFromParent, InputOutput, CopyFromParent,
                    CWOverrideRedirect | CWBackPixmap | CWEventMask, &attrs);
  auto presenter = hoverkin::X11Presenter::ForWindow(display, window);
  if (!presenter) return 2;
  std::unique_ptr<hoverkin::TBitmap> frame = presenter->NewFrameBuffer(w, h);
  if (!frame || !presenter->CanDrawLook(*frame)) return 2;
  for (int i = 5; i < argc; ++i) {
    const hoverkin::BackdropLook look = hoverkin::BackdropLookOf(std::atoi(argv[i]));
    XUnmapWindow(display, window);
    // The screen by the saver's plain capture, to hold the screen taken against.
    hoverkin::TBitmap screen(w, h, hoverkin::TBitmap::Unfilled{});
    hoverkin::CaptureRootInto(display, x, y, screen);
    if (look.ReadsScreen() && !presenter->TakeScreen(x, y, w, h)) return 2;
    XMapWindow(display, window);
    for (XEvent event; XNextEvent(display, &event), event.type != Expose;) {
    }
    presenter->PutWithLook(*frame, look);
    presenter->AwaitRead();
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(w),
                              static_cast<unsigned>(h), AllPlanes, ZPixmap);
    if (!image) return 2;
    if (look.ReadsScreen() && !presenter->FillFromTakenScreen(*frame)) return 2;
    long differ = 0, taken_differ = 0;
    for (int row = 0; row < h && look.ReadsScreen(); ++row) {
      for (int col = 0; col < w; ++col) {
        if (((frame->At(col, row) ^ screen.At(col, row)) & hoverkin::kColourBits) != 0) {
          ++taken_differ;
        }
      }
    }
    hoverkin::TBitmap back(w, h, hoverkin::TBitmap::Unfilled{});
    hoverkin::MakeBackdrop(look, *frame, back);
    for (int row = 0; row < h; ++row) {
      for (int col = 0; col < w; ++col) {
        const unsigned long got = XGetPixel(image, col, row) & hoverkin::kColourBits;
        if (got != (back.At(col, row) & hoverkin::kColourBits)) ++differ;
      }
    }
    XDestroyImage(image);
    std::printf("%s differ=%ld taken=%ld\n", argv[i], differ, taken_differ);
  }
  frame.reset();  // the shared memory is detached while the connection stands
  presenter.reset();
  XCloseDisplay(display);
  return 0;
}
