#include "x11shm.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "x11errortrap.h"

namespace hoverkin {

struct X11SharedPixels::Segment : XShmSegmentInfo {};

bool SameServer(Display* a, Display* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  return std::strcmp(XDisplayString(a), XDisplayString(b)) == 0;
}

std::unique_ptr<X11SharedPixels> X11SharedPixels::Create(Display* display, unsigned long visual_id,
                                                         int depth, int w, int h) {
  if (!display || w <= 0 || h <= 0 || !XShmQueryExtension(display)) return nullptr;
  // The visual from the screens' descriptions Xlib holds.
  XVisualInfo wanted{};
  wanted.visualid = visual_id;
  int found = 0;
  XVisualInfo* infos = XGetVisualInfo(display, VisualIDMask, &wanted, &found);
  Visual* visual = found > 0 ? infos[0].visual : nullptr;
  if (infos) XFree(infos);
  if (!visual) return nullptr;
  auto info = std::make_unique<Segment>();
  XImage* image = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr,
                                  info.get(), static_cast<unsigned>(w), static_cast<unsigned>(h));
  if (!image) return nullptr;
  if (image->bits_per_pixel != 32 || image->bytes_per_line != w * 4) {
    XDestroyImage(image);
    return nullptr;
  }
  info->shmid = shmget(
      IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(h),
      IPC_CREAT | 0600);
  if (info->shmid < 0) {
    XDestroyImage(image);
    return nullptr;
  }
  info->shmaddr = static_cast<char*>(shmat(info->shmid, nullptr, 0));
  if (info->shmaddr == reinterpret_cast<char*>(-1)) {
    shmctl(info->shmid, IPC_RMID, nullptr);
    XDestroyImage(image);
    return nullptr;
  }
  // Its pages are left for their first writer: the server, which captures the screen into it
  // (made here, they would cost the first picture more than the server's own faults on them).
  image->data = info->shmaddr;
  info->readOnly = False;
  bool attached = false;
  {
    X11ErrorTrap trap(display);
    attached = XShmAttach(display, info.get()) && !trap.Sync();
  }
  // Both sides are attached now (or never will be): the segment goes with its last user.
  shmctl(info->shmid, IPC_RMID, nullptr);
  if (!attached) {
    image->data = nullptr;
    XDestroyImage(image);
    shmdt(info->shmaddr);
    return nullptr;
  }
  return std::unique_ptr<X11SharedPixels>(new X11SharedPixels(display, image, std::move(info)));
}

std::unique_ptr<TBitmap> X11SharedPixels::NewBitmap(Display* display, unsigned long visual_id,
                                                    int depth, int w, int h) {
  auto store = Create(display, visual_id, depth, w, h);
  if (!store) return nullptr;
  return std::make_unique<TBitmap>(w, h, std::move(store));
}

X11SharedPixels* X11SharedPixels::Of(const TBitmap& bitmap) {
  return dynamic_cast<X11SharedPixels*>(const_cast<PixelStore*>(bitmap.Store()));
}

X11SharedPixels::X11SharedPixels(Display* display, XImage* image, std::unique_ptr<Segment> info)
    : display_(display), image_(image), info_(std::move(info)) {}

X11SharedPixels::~X11SharedPixels() {
  {
    // The server may still be reading a frame: detach once it has handled every request.
    X11ErrorTrap trap(display_);
    XShmDetach(display_, info_.get());
    trap.Sync();
  }
  image_->data = nullptr;  // not XDestroyImage's to free
  XDestroyImage(image_);
  shmdt(info_->shmaddr);
}

Pixel* X11SharedPixels::Pixels() {
  return reinterpret_cast<Pixel*>(info_->shmaddr);
}

namespace {

// Copies `bytes` between two places of this process with the kernel's cross-process copy; false
// when it is not had (a sandbox may forbid it) or copied short.
bool KernelCopy(void* to, const void* from, std::size_t bytes, bool from_is_local) {
  iovec local{from_is_local ? const_cast<void*>(from) : to, bytes};
  iovec remote{from_is_local ? to : const_cast<void*>(from), bytes};
  const ssize_t done = from_is_local ? process_vm_writev(getpid(), &local, 1, &remote, 1, 0)
                                     : process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
  return done == static_cast<ssize_t>(bytes);
}

}  // namespace

void X11SharedPixels::Read(std::size_t at, Pixel* out, std::size_t count) {
  if (!KernelCopy(out, Pixels() + at, count * sizeof(Pixel), false)) {
    PixelStore::Read(at, out, count);
  }
}

void X11SharedPixels::Write(std::size_t at, const Pixel* in, std::size_t count) {
  if (!KernelCopy(Pixels() + at, in, count * sizeof(Pixel), true)) {
    PixelStore::Write(at, in, count);
  }
}

int X11SharedPixels::Width() const {
  return image_->width;
}

int X11SharedPixels::Height() const {
  return image_->height;
}

bool X11SharedPixels::Get(unsigned long drawable, int x, int y) {
  X11ErrorTrap trap(display_);
  return XShmGetImage(display_, drawable, image_, x, y, AllPlanes) && !trap.Sync();
}

bool X11SharedPixels::GetInRows(unsigned long drawable, int rows) {
  rows = std::max(rows, 1);
  X11ErrorTrap trap(display_);
  bool ok = true;
  for (int top = 0; ok && top < image_->height; top += rows) {
    // The same segment, described from that row on: the server writes only those rows.
    XImage part = *image_;
    part.height = std::min(rows, image_->height - top);
    part.data = image_->data + static_cast<std::ptrdiff_t>(top) * image_->bytes_per_line;
    ok = XShmGetImage(display_, drawable, &part, 0, top, AllPlanes);
  }
  return !trap.Sync() && ok;
}

unsigned long X11SharedPixels::NewPixmap(unsigned long drawable) {
  X11ErrorTrap trap(display_, {BadAlloc, BadValue, BadMatch, BadImplementation});
  const Pixmap pixmap = XShmCreatePixmap(
      display_, drawable, image_->data, info_.get(), static_cast<unsigned>(image_->width),
      static_cast<unsigned>(image_->height), static_cast<unsigned>(image_->depth));
  return trap.Sync() ? 0 : pixmap;
}

void X11SharedPixels::Put(unsigned long drawable, GC gc, int x, int y, int w, int h, bool notify) {
  XShmPutImage(display_, drawable, gc, image_, x, y, x, y, static_cast<unsigned>(w),
               static_cast<unsigned>(h), notify ? True : False);
}

}  // namespace hoverkin
