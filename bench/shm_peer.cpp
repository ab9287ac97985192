// shm_peer: the floor for showing a picture of the screen: captures the root with XShmGetImage
// and puts it with XShmPutImage into a full-screen window of its own (class ShmPeer, magenta
// until the picture is in), then stays until a signal ends it. What bench/present.sh measures the
// saver's first picture against.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cstdio>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display || !XShmQueryExtension(display)) return 2;
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  const auto w = static_cast<unsigned>(DisplayWidth(display, screen));
  const auto h = static_cast<unsigned>(DisplayHeight(display, screen));
  Visual* visual = DefaultVisual(display, screen);
  const auto depth = static_cast<unsigned>(DefaultDepth(display, screen));

  XShmSegmentInfo info{};
  XImage* image = XShmCreateImage(display, visual, depth, ZPixmap, nullptr, &info, w, h);
  if (!image) return 2;
  info.shmid =
      shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * h, IPC_CREAT | 0600);
  if (info.shmid < 0) return 2;
  info.shmaddr = image->data = static_cast<char*>(shmat(info.shmid, nullptr, 0));
  info.readOnly = False;
  if (!XShmAttach(display, &info)) return 2;
  XSync(display, False);
  shmctl(info.shmid, IPC_RMID, nullptr);
  if (!XShmGetImage(display, root, image, 0, 0, AllPlanes)) return 2;

  XSetWindowAttributes attrs{};
  attrs.override_redirect = True;
  attrs.background_pixel = 0xFF00FF;
  const Window window =
      XCreateWindow(display, root, 0, 0, w, h, 0, static_cast<int>(depth), InputOutput, visual,
                    CWOverrideRedirect | CWBackPixel, &attrs);
  XClassHint hint{const_cast<char*>("shm_peer"), const_cast<char*>("ShmPeer")};
  XSetClassHint(display, window, &hint);
  XMapWindow(display, window);
  GC gc = XCreateGC(display, window, 0, nullptr);
  XShmPutImage(display, window, gc, image, 0, 0, 0, 0, w, h, False);
  XSync(display, False);
  pause();
  return 0;
}
