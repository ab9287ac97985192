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
//
//   present_probe read|read-event
// puts whole screen-sized frames from shared memory and, as soon as AwaitRead returns, fills the
// frame buffer with another colour, as the next frame would; prints how the reads are learnt
// ("marked" in shared memory, or "event": with read-event, or where the server shares no
// pixmaps), then how many pixels of the window showed anything but the frame put, over every
// round: 0, or AwaitRead returned before the server had read the frame.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <memory>
#include <string>

#include "x11errortrap.h"
#include "x11present.h"

namespace {

// Pixels of the window other than `colour`.
long OtherPixels(Display* display, Window window, int w, int h, unsigned long colour) {
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(w),
                            static_cast<unsigned>(h), AllPlanes, ZPixmap);
  if (!image) return -1;
  long other = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) other += (XGetPixel(image, x, y) & 0xFFFFFF) != colour;
  }
  XDestroyImage(image);
  return other;
}

int ReadBeforeWrite(Display* display, bool mark_reads) {
  const int w = DisplayWidth(display, DefaultScreen(display));
  const int h = DisplayHeight(display, DefaultScreen(display));
  XSetWindowAttributes attrs{};
  attrs.override_redirect = True;
  attrs.background_pixmap = None;
  const Window window = XCreateWindow(
      display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h),
      0, CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixmap, &attrs);
  XMapWindow(display, window);
  XSync(display, False);
  auto presenter = hoverkin::X11Presenter::ForWindow(display, window, mark_reads);
  if (!presenter) return 2;
  std::unique_ptr<hoverkin::TBitmap> frame = presenter->NewFrameBuffer(w, h);
  if (!frame) return 2;
  std::puts(presenter->AnswersFrames() ? "event" : "marked");
  const hoverkin::TRect all[] = {{0, 0, w, h}};
  const hoverkin::Pixel colours[] = {0xFF3060C0u, 0xFFC06030u};
  long other = 0;
  for (int round = 0; round < 20; ++round) {
    const hoverkin::Pixel put = colours[round % 2], next = colours[(round + 1) % 2];
    frame->Fill(put);
    presenter->Put(*frame, all);
    presenter->AwaitRead();
    frame->Fill(next);  // at once, as the next frame draws
    XSync(display, False);
    const long wrong = OtherPixels(display, window, w, h, put & 0xFFFFFF);
    if (wrong < 0) return 2;
    other += wrong;
  }
  std::printf("%ld\n", other);
  frame.reset();
  presenter.reset();
  XDestroyWindow(display, window);
  XCloseDisplay(display);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: present_probe shm|heap|read|read-event\n", stderr);
    return 2;
  }
  const bool shm = std::string(argv[1]) == "shm";
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  if (std::string(argv[1]).starts_with("read")) {
    hoverkin::QuietUntrappedErrors(display);
    return ReadBeforeWrite(display, std::string(argv[1]) == "read");
  }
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
