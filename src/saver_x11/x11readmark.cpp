#include "x11readmark.h"

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <atomic>

#include "x11shm.h"

namespace hoverkin {

struct X11ReadMark::Parts {
  std::unique_ptr<X11SharedPixels> pixel;  // one pixel's segment
  Pixmap pixmap = 0;
  GC gc = nullptr;

  ~Parts() {
    Display* display = pixel->display();
    if (gc) XFreeGC(display, gc);
    if (pixmap) XFreePixmap(display, pixmap);
    // Then the segment, detached once the server has handled the rest.
  }
};

std::unique_ptr<X11ReadMark> X11ReadMark::Create(Display* display, unsigned long drawable,
                                                 unsigned long visual_id, int depth) {
  int major = 0, minor = 0;
  Bool pixmaps = False;
  if (!display || !drawable || !XShmQueryVersion(display, &major, &minor, &pixmaps) || !pixmaps ||
      XShmPixmapFormat(display) != ZPixmap) {
    return nullptr;
  }
  auto parts = std::make_unique<Parts>();
  parts->pixel = X11SharedPixels::Create(display, visual_id, depth, 1, 1);
  if (!parts->pixel) return nullptr;
  parts->pixmap = parts->pixel->NewPixmap(drawable);
  if (!parts->pixmap) return nullptr;
  XGCValues values{};
  values.foreground = ~0UL;  // every plane of the pixel set: the word is never 0 once written
  values.graphics_exposures = False;
  parts->gc = XCreateGC(display, parts->pixmap, GCForeground | GCGraphicsExposures, &values);
  return std::unique_ptr<X11ReadMark>(new X11ReadMark(std::move(parts)));
}

X11ReadMark::X11ReadMark(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

X11ReadMark::~X11ReadMark() = default;

void X11ReadMark::Arm() {
  // Cleared before the request goes out (the send is a system call: the store is seen first).
  std::atomic_ref<Pixel>(*parts_->pixel->Pixels()).store(0, std::memory_order_relaxed);
  XFillRectangle(parts_->pixel->display(), parts_->pixmap, parts_->gc, 0, 0, 1, 1);
}

bool X11ReadMark::Reached() const {
  // Acquire: what the caller writes next (the frame) is not written before the mark is seen.
  return std::atomic_ref<Pixel>(*parts_->pixel->Pixels()).load(std::memory_order_acquire) != 0;
}

}  // namespace hoverkin
