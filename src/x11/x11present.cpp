/*
 * Copies frame buffer pixels to a window without converting them. ForWindow checks the window's
 * visual and the server's image format against the frame's memory layout and hands out a presenter
 * only if they match; Put relies on that and wraps the frame in a temporary XImage on each call.
 * The display is borrowed and must outlive the presenter, whose destructor frees the GC on it.
 */
#include "x11present.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace hoverkin {

struct X11Presenter::Target {
  Display* display;
  Window window;
  Visual* visual;
  GC gc;
};

namespace {

// Whether the server stores 24-bit pixels in 32 bits, as the frame buffer does.
bool ThirtyTwoBitsPerPixel(Display* display) {
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  bool found = false;
  for (int i = 0; i < count; ++i) {
    // Depth counts the bits that carry colour, not those stored: a server may pack depth 24 into
    // three bytes a pixel.
    if (formats[i].depth == 24) found = formats[i].bits_per_pixel == 32;
  }
  if (formats) XFree(formats);
  return found;
}

}  // namespace

std::unique_ptr<X11Presenter> X11Presenter::ForWindow(Display* display, unsigned long window) {
  if (!display || !window) return nullptr;
  XWindowAttributes attrs{};
  if (!XGetWindowAttributes(display, window, &attrs) || !attrs.visual) return nullptr;
  const Visual& v = *attrs.visual;
  const bool same_layout = attrs.depth == 24 && v.c_class == TrueColor && v.red_mask == 0xFF0000 &&
                           v.green_mask == 0x00FF00 && v.blue_mask == 0x0000FF &&
                           ImageByteOrder(display) == LSBFirst && ThirtyTwoBitsPerPixel(display);
  if (!same_layout) return nullptr;
  GC gc = XCreateGC(display, window, 0, nullptr);
  return std::unique_ptr<X11Presenter>(
      new X11Presenter(std::make_unique<Target>(Target{display, window, attrs.visual, gc})));
}

X11Presenter::X11Presenter(std::unique_ptr<Target> target) : target_(std::move(target)) {}

X11Presenter::~X11Presenter() {
  XFreeGC(target_->display, target_->gc);
}

void X11Presenter::Put(const TBitmap& frame, std::span<const TRect> rects) {
  if (frame.Empty() || rects.empty()) return;
  // The image only describes the frame's memory; it never owns it.
  XImage* image = XCreateImage(target_->display, target_->visual, 24, ZPixmap, 0,
                               reinterpret_cast<char*>(const_cast<Pixel*>(frame.Bits())),
                               static_cast<unsigned>(frame.Width()),
                               static_cast<unsigned>(frame.Height()), 32, frame.Width() * 4);
  if (!image) return;
  for (const TRect& r : rects) {
    // In a frame 100 wide, a rectangle from -10 to 30 becomes 0 to 30. One wholly outside ends
    // with right <= left and is skipped, as its negative width would turn into a huge unsigned
    // one.
    const int left = std::max(r.Left, 0), top = std::max(r.Top, 0);
    const int right = std::min(r.Right, frame.Width()), bottom = std::min(r.Bottom, frame.Height());
    if (right <= left || bottom <= top) continue;
    XPutImage(target_->display, target_->window, target_->gc, image, left, top, left, top,
              static_cast<unsigned>(right - left), static_cast<unsigned>(bottom - top));
  }
  // XDestroyImage frees the data along with the image, so the frame's memory is taken out first.
  image->data = nullptr;
  XDestroyImage(image);
  XFlush(target_->display);
}

}  // namespace hoverkin
