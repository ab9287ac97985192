#include "x11capture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <utility>

#include "x11errortrap.h"
#include "x11shm.h"

namespace hoverkin {

namespace {

struct ImageDeleter {
  void operator()(XImage* image) const {
    if (image) XDestroyImage(image);
  }
};
using ImagePtr = std::unique_ptr<XImage, ImageDeleter>;

// One colour channel of a pixel value, scaled to 8 bits.
std::uint32_t Channel(unsigned long value, unsigned long mask) {
  if (mask == 0) return 0;
  const int bits = std::popcount(mask);
  const auto c = static_cast<std::uint64_t>((value & mask) >> std::countr_zero(mask));
  if (bits >= 8) return static_cast<std::uint32_t>(c >> (bits - 8));
  const std::uint64_t max = (std::uint64_t{1} << bits) - 1;
  return static_cast<std::uint32_t>((c * 255 + max / 2) / max);
}

// Copies `image` into `out` at (dx, dy).
void ConvertInto(const XImage& image, const Visual& visual, TBitmap& out, int dx, int dy) {
  const bool direct = image.bits_per_pixel == 32 && image.byte_order == LSBFirst &&
                      visual.red_mask == 0xFF0000 && visual.green_mask == 0x00FF00 &&
                      visual.blue_mask == 0x0000FF;
  for (int y = 0; y < image.height; ++y) {
    Pixel* row = out.Row(dy + y) + dx;
    if (direct) {
      const auto* src = reinterpret_cast<const std::uint32_t*>(
          image.data + static_cast<std::ptrdiff_t>(y) * image.bytes_per_line);
      for (int x = 0; x < image.width; ++x) row[x] = src[x] | kBlack;
    } else {
      for (int x = 0; x < image.width; ++x) {
        const unsigned long v = XGetPixel(const_cast<XImage*>(&image), x, y);
        row[x] = kBlack | Channel(v, visual.red_mask) << 16 | Channel(v, visual.green_mask) << 8 |
                 Channel(v, visual.blue_mask);
      }
    }
  }
}

// XShmGetImage of the rectangle into `out` at (dx, dy); false when shared memory is not to be had.
bool GetImageShm(Display* display, Window drawable, const XWindowAttributes& attrs, int x, int y,
                 int w, int h, TBitmap& out, int dx, int dy) {
  if (!XShmQueryExtension(display)) return false;
  XShmSegmentInfo info{};
  ImagePtr image(XShmCreateImage(display, attrs.visual, static_cast<unsigned>(attrs.depth), ZPixmap,
                                 nullptr, &info, static_cast<unsigned>(w),
                                 static_cast<unsigned>(h)));
  if (!image) return false;
  info.shmid =
      shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * h, IPC_CREAT | 0600);
  if (info.shmid < 0) return false;
  info.shmaddr = static_cast<char*>(shmat(info.shmid, nullptr, 0));
  if (info.shmaddr == reinterpret_cast<char*>(-1)) {
    shmctl(info.shmid, IPC_RMID, nullptr);
    return false;
  }
  image->data = info.shmaddr;
  info.readOnly = False;
  bool ok = false;
  {
    // A server that cannot reach the segment (another host, another user) refuses the attach;
    // the plain request does the capture then.
    X11ErrorTrap trap(display, {BadAccess});
    ok = XShmAttach(display, &info) && !trap.Sync();
    // Both sides are attached now (or never will be): the segment goes with its last user.
    shmctl(info.shmid, IPC_RMID, nullptr);
    if (ok) ok = XShmGetImage(display, drawable, image.get(), x, y, AllPlanes) && !trap.Sync();
    XShmDetach(display, &info);
  }
  if (ok) ConvertInto(*image, *attrs.visual, out, dx, dy);
  image->data = nullptr;  // not XDestroyImage's to free
  shmdt(info.shmaddr);
  return ok;
}

ImagePtr GetImagePlain(Display* display, Window drawable, int x, int y, int w, int h) {
  X11ErrorTrap trap(display);
  ImagePtr image(XGetImage(display, drawable, x, y, static_cast<unsigned>(w),
                           static_cast<unsigned>(h), AllPlanes, ZPixmap));
  if (trap.Sync()) return nullptr;
  return image;
}

bool DirectLayout(const XWindowAttributes& attrs) {
  const Visual& v = *attrs.visual;
  return attrs.depth == 24 && v.red_mask == 0xFF0000 && v.green_mask == 0x00FF00 &&
         v.blue_mask == 0x0000FF;
}

}  // namespace

namespace {

// CaptureRootInto for any drawable: the root, or a window of ours or of a daemon's. A window that
// is gone or not viewable gives black.
void CaptureDrawableInto(Display* display, Window window, int x, int y, TBitmap& out,
                         CaptureMethod method) {
  const int w = out.Width(), h = out.Height();
  if (out.Empty()) return;
  XWindowAttributes attrs{};
  if (!display || !window) {
    out.Fill(kBlack);
    return;
  }
  // Every window change requested so far is on the screen (or off it) before the picture.
  XSync(display, False);
  {
    X11ErrorTrap trap(display);
    const Status got = XGetWindowAttributes(display, window, &attrs);
    if (trap.Sync() || !got || attrs.map_state != IsViewable) {
      out.Fill(kBlack);
      return;
    }
  }
  // Only the part on the drawable can be read; the rest is black.
  const int left = std::max(x, 0), top = std::max(y, 0);
  const int right = std::min(x + w, attrs.width), bottom = std::min(y + h, attrs.height);
  const bool whole = left == x && top == y && right == x + w && bottom == y + h;

  // Straight into the bitmap when it is memory shared with this server (on this connection or
  // another) and laid out as the screen.
  if (X11SharedPixels* shared = X11SharedPixels::Of(out);
      shared && SameServer(shared->display(), display) && whole &&
      method != CaptureMethod::GetImage && DirectLayout(attrs) && shared->Get(window, x, y)) {
    out.Changed();
    return;
  }
  if (!whole) out.Fill(kBlack);
  if (right <= left || bottom <= top) return;
  const int cw = right - left, ch = bottom - top;
  if (method != CaptureMethod::GetImage &&
      GetImageShm(display, window, attrs, left, top, cw, ch, out, left - x, top - y)) {
    out.Changed();
    return;
  }
  if (method != CaptureMethod::SharedMemory) {
    if (ImagePtr image = GetImagePlain(display, window, left, top, cw, ch)) {
      ConvertInto(*image, *attrs.visual, out, left - x, top - y);
      out.Changed();
      return;
    }
  }
  out.Fill(kBlack);
}

// `out` with the top byte of every pixel set, as a bitmap of its own is kept.
TBitmap Opaque(TBitmap out) {
  for (int row = 0; row < out.Height(); ++row) {
    Pixel* p = out.Row(row);
    for (int col = 0; col < out.Width(); ++col) p[col] |= kBlack;
  }
  return out;
}

}  // namespace

void CaptureRootInto(Display* display, int x, int y, TBitmap& out, CaptureMethod method) {
  CaptureDrawableInto(display, display ? DefaultRootWindow(display) : 0, x, y, out, method);
}

TBitmap CaptureRootWindow(Display* display, int x, int y, int w, int h, CaptureMethod method) {
  TBitmap out(w, h, TBitmap::Unfilled{});
  CaptureRootInto(display, x, y, out, method);
  return Opaque(std::move(out));
}

TBitmap CaptureWindow(Display* display, unsigned long window, int w, int h) {
  TBitmap out(w, h, TBitmap::Unfilled{});
  CaptureDrawableInto(display, window, 0, 0, out, CaptureMethod::Auto);
  return Opaque(std::move(out));
}

}  // namespace hoverkin
