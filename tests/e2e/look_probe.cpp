// look_probe: the first picture as the X server draws it (X11Presenter::TakeScreen, PutWithLook)
// against the backdrop the client makes of the same screen (FillFromTakenScreen, MakeBackdrop),
// pixel for pixel.
//
//   look_probe before|shown X Y W H BACKSTATE...
// for each BackState: takes the screen's W x H rectangle at (X, Y) with the window of its own there
// unmapped, maps a window of another colour over part of it as the loading notice does, maps its
// own and puts the screen up with the server drawing the look. With "before" the screen is taken
// before the notice (TakeScreen); with "shown" only the notice's part is, the rest through the
// mapped window, which shows the screen until the look is drawn (TakeScreenLater,
// TakeShownScreen). Then it reads the whole window back, has the screen written into a shared
// frame buffer and prints "BACKSTATE differ=N taken=T",
// N the pixels whose colour differs from the client's backdrop of it, T those of the screen written
// that differ from a plain capture (0 for the looks that take none). Exit status 2 when the server
// cannot draw the look for us.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "backdrop.h"
#include "x11capture.h"
#include "x11present.h"

int main(int argc, char** argv) {
  if (argc < 7) {
    std::fputs("usage: look_probe before|shown X Y W H BACKSTATE...\n", stderr);
    return 2;
  }
  const bool shown = std::string_view(argv[1]) == "shown";
  const int x = std::atoi(argv[2]), y = std::atoi(argv[3]);
  const int w = std::atoi(argv[4]), h = std::atoi(argv[5]);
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
  // The notice: a quarter of the window's width and height, in its middle.
  const hoverkin::TRect keep{w * 3 / 8, h * 3 / 8, w * 5 / 8, h * 5 / 8};
  XSetWindowAttributes notice_attrs{};
  notice_attrs.override_redirect = True;
  notice_attrs.background_pixel = 0x575757;
  const Window notice = XCreateWindow(
      display, DefaultRootWindow(display), x + keep.Left, y + keep.Top,
      static_cast<unsigned>(keep.Width()), static_cast<unsigned>(keep.Height()), 0, CopyFromParent,
      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &notice_attrs);
  for (int i = 6; i < argc; ++i) {
    const hoverkin::BackdropLook look = hoverkin::BackdropLookOf(std::atoi(argv[i]));
    XUnmapWindow(display, window);
    XUnmapWindow(display, notice);
    // The screen by the saver's plain capture, to hold the screen taken against.
    hoverkin::TBitmap screen(w, h, hoverkin::TBitmap::Unfilled{});
    hoverkin::CaptureRootInto(display, x, y, screen);
    if (look.ReadsScreen() && !(shown ? presenter->TakeScreenLater(x, y, w, h, keep)
                                      : presenter->TakeScreen(x, y, w, h))) {
      return 2;
    }
    XMapRaised(display, notice);
    XMapRaised(display, window);
    if (shown && look.ReadsScreen()) presenter->TakeShownScreen();
    presenter->PutWithLook(*frame, look, shown && look.ReadsScreen());
    // The exposure of the map, not repainted: what the server drew is the picture.
    for (XEvent event; XNextEvent(display, &event), event.type != Expose;) {
    }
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
