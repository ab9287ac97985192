// The bench's X peers: a w x h image in a shared-memory segment attached on both sides, the
// segment marked to go with its last user.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstddef>

// Null when the server shares no memory with this client or no segment is to be had.
inline XImage* NewSharedImage(Display* display, Visual* visual, unsigned depth, unsigned w,
                              unsigned h, XShmSegmentInfo& info) {
  XImage* image = XShmCreateImage(display, visual, depth, ZPixmap, nullptr, &info, w, h);
  if (!image) return nullptr;
  info.shmid =
      shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * h, IPC_CREAT | 0600);
  if (info.shmid < 0) return nullptr;
  info.shmaddr = image->data = static_cast<char*>(shmat(info.shmid, nullptr, 0));
  info.readOnly = False;
  if (!XShmAttach(display, &info)) return nullptr;
  XSync(display, False);
  shmctl(info.shmid, IPC_RMID, nullptr);
  return image;
}
