#include "x11readmark.h"

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <atomic>
#include <cstdint>

#include "x11errortrap.h"

namespace hoverkin {

struct X11ReadMark::Parts {
  Display* display = nullptr;
  XShmSegmentInfo segment{};
  Pixmap pixmap = 0;
  GC gc = nullptr;
  // The pixmap's one pixel: at most 32 bits at the segment's start.
  std::uint32_t* word = nullptr;
  bool attached = false;

  ~Parts() {
    if (gc) XFreeGC(display, gc);
    if (pixmap) XFreePixmap(display, pixmap);
    if (attached) {
      // The server lets the segment go once it has handled the detach: waited for, so no request
      // of the server writes into memory this process no longer maps.
      X11ErrorTrap trap(display);
      XShmDetach(display, &segment);
      trap.Sync();
    }
    if (segment.shmaddr && segment.shmaddr != reinterpret_cast<char*>(-1)) shmdt(segment.shmaddr);
  }
};

std::unique_ptr<X11ReadMark> X11ReadMark::Create(Display* display, unsigned long drawable,
                                                 int depth) {
  int major = 0, minor = 0;
  Bool pixmaps = False;
  if (!display || !drawable || !XShmQueryVersion(display, &major, &minor, &pixmaps) || !pixmaps ||
      XShmPixmapFormat(display) != ZPixmap) {
    return nullptr;
  }
  auto parts = std::make_unique<Parts>();
  parts->display = display;
  // One page: the pixel, rounded up to what the kernel hands out anyway.
  parts->segment.shmid = shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0600);
  if (parts->segment.shmid < 0) return nullptr;
  parts->segment.shmaddr = static_cast<char*>(shmat(parts->segment.shmid, nullptr, 0));
  if (parts->segment.shmaddr == reinterpret_cast<char*>(-1)) {
    shmctl(parts->segment.shmid, IPC_RMID, nullptr);
    return nullptr;
  }
  parts->segment.readOnly = False;
  parts->word = reinterpret_cast<std::uint32_t*>(parts->segment.shmaddr);
  {
    // A server that shares no memory with this client (another machine's) refuses the attach.
    X11ErrorTrap trap(display, {BadAccess, BadAlloc, BadValue, BadMatch, BadImplementation});
    parts->attached = XShmAttach(display, &parts->segment) != 0;
    if (parts->attached) {
      parts->pixmap = XShmCreatePixmap(display, drawable, parts->segment.shmaddr, &parts->segment,
                                       1, 1, static_cast<unsigned>(depth));
    }
    if (trap.Sync()) parts->pixmap = 0;  // refused: an error names the attach or the pixmap
  }
  // Both sides are attached now (or never will be): the segment goes with its last user.
  shmctl(parts->segment.shmid, IPC_RMID, nullptr);
  if (!parts->attached || !parts->pixmap) return nullptr;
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
  std::atomic_ref<std::uint32_t>(*parts_->word).store(0, std::memory_order_relaxed);
  XFillRectangle(parts_->display, parts_->pixmap, parts_->gc, 0, 0, 1, 1);
}

bool X11ReadMark::Reached() const {
  // Acquire: what the caller writes next (the frame) is not written before the mark is seen.
  return std::atomic_ref<std::uint32_t>(*parts_->word).load(std::memory_order_acquire) != 0;
}

}  // namespace hoverkin
