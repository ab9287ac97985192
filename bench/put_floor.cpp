// put_floor: the floor of a saver's steady frames on X: a full-screen window of its own (class
// PutFloor) that wakes every 60 ms and does nothing else but put pixels from shared memory and
// flush: no events read, no wait for the server's reads. What bench/present.sh sets the saver's
// processor time beside, to tell what the saver's own work costs from what the machine makes any
// such program pay. It runs until a signal ends it.
//   put_floor            one 32x32 rectangle a frame from a screen-sized frame buffer, its
//                        pixels never written: the floor of any program that shows a frame 16
//                        times a second
//   put_floor --icons    ten 36x36 boxes (an icon's old and new place) move and bounce; each
//                        frame copies their pixels from a screen-sized backdrop (changed a
//                        little each frame) into the same place of the frame buffer and puts
//                        them as one unit: one XShmPutImage of their bounding box clipped to
//                        them. A saver's frame without the drawing of its icons.
//   put_floor --patches  the same boxes copied into a small image of their own, one under
//                        another, and put with one XShmPutImage each: no row of the
//                        screen-sized frame buffer is touched, but the frame goes up in ten
//                        parts, which other clients may see one at a time.
//   put_floor --grabbed-patches  the same ten puts inside a server grab: the server serves no
//                        other client between them, so none can see the frame part put up.
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "shm_image.h"

namespace {

constexpr int kBoxes = 10, kBox = 36;
constexpr std::size_t kLargePage = std::size_t{2} << 20;

struct Box {
  int x, y, dx, dy, top, bottom;  // each box keeps to a band of rows of its own
};

void MoveBoxes(Box (&boxes)[kBoxes], int w) {
  for (Box& b : boxes) {
    if (b.x + b.dx < 0 || b.x + b.dx + kBox > w) b.dx = -b.dx;
    if (b.y + b.dy < b.top || b.y + b.dy + kBox > b.bottom) b.dy = -b.dy;
    b.x += b.dx;
    b.y += b.dy;
  }
}

// Copies the box at (x, y) of the backdrop, each pixel changed by `colour`, to (to_x, to_y) of
// `image`.
void CopyBox(XImage* image, int to_x, int to_y, const unsigned* backdrop, int w, int x, int y,
             unsigned colour) {
  for (int row = 0; row < kBox; ++row) {
    auto* to = reinterpret_cast<unsigned*>(image->data +
                                           static_cast<long>(to_y + row) * image->bytes_per_line) +
               to_x;
    const unsigned* from = backdrop + static_cast<long>(y + row) * w + x;
    for (int i = 0; i < kBox; ++i) to[i] = from[i] ^ colour;
  }
}

// Every box lies in rows of its own, top to bottom: the clip is banded as the server keeps it.
void PutInPlace(Display* display, Window window, GC gc, XImage* frame, const unsigned* backdrop,
                const Box (&boxes)[kBoxes], unsigned colour) {
  XRectangle clip[kBoxes];
  int left = frame->width, right = 0;
  for (int i = 0; i < kBoxes; ++i) {
    const Box& b = boxes[i];
    CopyBox(frame, b.x, b.y, backdrop, frame->width, b.x, b.y, colour);
    clip[i] = {static_cast<short>(b.x), static_cast<short>(b.y), kBox, kBox};
    left = std::min(left, b.x);
    right = std::max(right, b.x + kBox);
  }
  const int top = boxes[0].y, bottom = boxes[kBoxes - 1].y + kBox;
  XSetClipRectangles(display, gc, 0, 0, clip, kBoxes, YXBanded);
  XShmPutImage(display, window, gc, frame, left, top, left, top,
               static_cast<unsigned>(right - left), static_cast<unsigned>(bottom - top), False);
}

void PutPatches(Display* display, Window window, GC gc, XImage* patches, const unsigned* backdrop,
                int w, const Box (&boxes)[kBoxes], unsigned colour, bool grabbed) {
  for (int i = 0; i < kBoxes; ++i) {
    const Box& b = boxes[i];
    CopyBox(patches, 0, i * kBox, backdrop, w, b.x, b.y, colour);
  }
  if (grabbed) XGrabServer(display);
  for (int i = 0; i < kBoxes; ++i) {
    const Box& b = boxes[i];
    XShmPutImage(display, window, gc, patches, 0, i * kBox, b.x, b.y, kBox, kBox, False);
  }
  if (grabbed) XUngrabServer(display);
}

}  // namespace

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "";
  const bool in_place = std::strcmp(mode, "--icons") == 0;
  const bool grabbed = std::strcmp(mode, "--grabbed-patches") == 0;
  const bool patches = grabbed || std::strcmp(mode, "--patches") == 0;
  Display* display = XOpenDisplay(nullptr);
  if (!display || !XShmQueryExtension(display)) return 2;
  const int screen = DefaultScreen(display);
  const int w = DisplayWidth(display, screen), h = DisplayHeight(display, screen);
  if (w < 64 || h < kBoxes * (kBox + 8)) return 2;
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
  // Every page of the frame buffer in use on both sides before the first frame, as a saver's is
  // once its first picture is up: no frame pays a page's first use.
  std::memset(image->data, 0, static_cast<std::size_t>(image->bytes_per_line) * image->height);
  XShmPutImage(display, window, gc, image, 0, 0, 0, 0, static_cast<unsigned>(w),
               static_cast<unsigned>(h), False);
  XSync(display, False);

  // The boxes' backdrop in 2 MiB pages where the system has them, as a saver keeps its own.
  unsigned* backdrop = nullptr;
  if (in_place || patches) {
    const std::size_t bytes =
        (static_cast<std::size_t>(w) * h * sizeof(unsigned) + kLargePage - 1) / kLargePage *
        kLargePage;
    backdrop = static_cast<unsigned*>(std::aligned_alloc(kLargePage, bytes));
    if (!backdrop) return 2;
    madvise(backdrop, bytes, MADV_HUGEPAGE);
    for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i) {
      backdrop[i] = static_cast<unsigned>(i * 2654435761u);
    }
  }

  // Ten boxes spread over the screen, moving a few pixels a frame as icons do.
  Box boxes[kBoxes];
  const int band = h / kBoxes;
  for (int i = 0; i < kBoxes; ++i) {
    boxes[i] = {(i * 173) % (w - kBox), i * band + 2, 3, 2, i * band, (i + 1) * band};
  }
  XShmSegmentInfo patch_info{};
  XImage* patch_image = patches
                            ? NewSharedImage(display, DefaultVisual(display, screen),
                                             static_cast<unsigned>(DefaultDepth(display, screen)),
                                             kBox, kBox * kBoxes, patch_info)
                            : nullptr;
  if (patches && !patch_image) return 2;
  unsigned colour = 0;
  // Without a mode: a rectangle that moves along a row, its pixels never written.
  for (int x = 0;; x = (x + 37) % (w - 32)) {
    poll(nullptr, 0, 60);
    if (in_place || patches) {
      MoveBoxes(boxes, w);
      ++colour;
      if (in_place) PutInPlace(display, window, gc, image, backdrop, boxes, colour);
      if (patches) {
        PutPatches(display, window, gc, patch_image, backdrop, w, boxes, colour, grabbed);
      }
    } else {
      XShmPutImage(display, window, gc, image, x, 32, x, 32, 32, 32, False);
    }
    XFlush(display);
  }
}
