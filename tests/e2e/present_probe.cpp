// present_probe: the saver's frame presenter, run against the test display on a window of its
// own (as it runs on a window it was given), both ways: from a frame buffer in shared memory and
// from one on the heap (what a display without shared memory gets).
//
//   present_probe shm|heap
// maps a 200x100 window, presents a frame of colour A whole, then changes the frame to colour B
// everywhere but presents only two overlapping rectangles of it; prints each probe point's colour
// in the window as RRGGBB, one per line: inside the first rectangle, inside the second, in their
// overlap, outside both. From shared memory it then destroys the window, presents once more and
// waits for that frame to be read, and prints "gone" once it has come back: a window that goes
// (a daemon's, a host's) must neither end the program nor leave it waiting. Exit status 2 when
// the way asked for is not to be had.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <memory>
#include <string>

#include "x11errortrap.h"
#include "x11present.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: present_probe shm|heap\n", stderr);
    return 2;
  }
  const bool shm = std::string(argv[1]) == "shm";
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  // As on the saver's connection: an error of a window that went is no reason to end.
  hoverkin::QuietUntrappedErrors(display);
  const Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, 200, 100, 0, 0, 0x808080);
  XSelectInput(display, window, ExposureMask);
  XMapWindow(display, window);
  for (XEvent event; XNextEvent(display, &event), event.type != Expose;) {
  }
  auto presenter = hoverkin::X11Presenter::ForWindow(display, window);
  if (!presenter) return 2;
  std::unique_ptr<hoverkin::TBitmap> frame =
      shm ? presenter->NewFrameBuffer(200, 100)
          : std::make_unique<hoverkin::TBitmap>(200, 100, hoverkin::TBitmap::Unfilled{});
  if (!frame) return 2;
  frame->Fill(0xFF102030u);
  const hoverkin::TRect all[] = {{0, 0, 200, 100}};
  presenter->Put(*frame, all);
  presenter->AwaitRead();  // before the frame changes
  frame->Fill(0xFFA0B0C0u);
  const hoverkin::TRect some[] = {{10, 10, 60, 60}, {40, 40, 90, 90}, {-50, -50, -10, -10}};
  presenter->Put(*frame, some);
  if (presenter->SharedMemory() != shm) return 2;
  // Once the frame has been read, it is on the window.
  presenter->AwaitRead();
  XSync(display, False);
  for (auto [x, y] : {std::pair{15, 15}, std::pair{85, 85}, std::pair{50, 50}, std::pair{70, 20}}) {
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 2;
    std::printf("%06lx\n", XGetPixel(image, 0, 0) & 0xFFFFFF);
    XDestroyImage(image);
  }
  if (shm) {
    XDestroyWindow(display, window);
    XSync(display, False);
    presenter->Put(*frame, all);
    presenter->AwaitRead();
    std::puts("gone");
  }
  frame.reset();  // the shared memory is detached while the connection stands
  presenter.reset();
  XCloseDisplay(display);
  return 0;
}
