// put_floor: the floor of a saver's steady frames on X: a full-screen window of its own (class
// PutFloor) that wakes every 60 ms and does nothing else but put pixels from a screen-sized frame
// buffer in shared memory and flush: no events read, no wait for the server's reads. What
// bench/present.sh sets the saver's processor time beside, to tell what the saver's own work
// costs from what the machine makes any such program pay. It runs until a signal ends it.
//   put_floor          one 32x32 rectangle a frame, its pixels never written: the floor of any
//                      program that shows a frame 16 times a second
//   put_floor --icons  the floor of a frame of ten moving icons that goes up as one unit: ten
//                      36x36 boxes (an icon's old and new place) move and bounce, each frame
//                      writes their pixels into the frame buffer and puts them with one
//                      XShmPutImage clipped to them; nothing is read, restored or drawn
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <cstring>

#include "shm_image.h"

namespace {

constexpr int kBoxes = 10, kBox = 36;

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

void FillBlock(XImage* image, int x, int y, unsigned colour) {
  for (int row = y; row < y + kBox; ++row) {
    auto* pixels =
        reinterpret_cast<unsigned*>(image->data + static_cast<long>(row) * image->bytes_per_line);
    std::fill(pixels + x, pixels + x + kBox, colour);
  }
}

// The boxes' pixels written in place, a new colour each frame, then one put clipped to them.
// Every box lies in rows of its own, top to bottom: the clip is banded as the server keeps it.
void PutInPlace(Display* display, Window window, GC gc, XImage* frame, const Box (&boxes)[kBoxes],
                unsigned colour) {
  XRectangle clip[kBoxes];
  for (int i = 0; i < kBoxes; ++i) {
    FillBlock(frame, boxes[i].x, boxes[i].y, colour);
    clip[i] = {static_cast<short>(boxes[i].x), static_cast<short>(boxes[i].y), kBox, kBox};
  }
  XSetClipRectangles(display, gc, 0, 0, clip, kBoxes, YXBanded);
  XShmPutImage(display, window, gc, frame, 0, 0, 0, 0, static_cast<unsigned>(frame->width),
               static_cast<unsigned>(frame->height), False);
}

// The boxes' pixels written one under another into `patches`, each put on its own.
void PutPatches(Display* display, Window window, GC gc, XImage* patches, const Box (&boxes)[kBoxes],
                unsigned colour) {
  for (int i = 0; i < kBoxes; ++i) {
    FillBlock(patches, 0, i * kBox, colour);
    XShmPutImage(display, window, gc, patches, 0, i * kBox, boxes[i].x, boxes[i].y, kBox, kBox,
                 False);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "";
  const bool in_place = std::strcmp(mode, "--icons") == 0;
  const bool patches = std::strcmp(mode, "--patches") == 0;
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
      if (in_place) PutInPlace(display, window, gc, image, boxes, colour);
      if (patches) PutPatches(display, window, gc, patch_image, boxes, colour);
    } else {
      XShmPutImage(display, window, gc, image, x, 32, x, 32, 32, 32, False);
    }
    XFlush(display);
  }
}
