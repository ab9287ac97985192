// frame_counter: the frames a second a window shows, as the X server sees them. Each request
// that changes the window's pixels is reported once the last report has been taken back, so a
// frame (one put, or a few requests sent together) is one report.
//
//   frame_counter WINDOW SECONDS   prints the frames a second over SECONDS (WINDOW: decimal or
//   0x…):
//                                  the frames between the first and the last seen, by the time
//                                  between them (a count alone is whole frames: 3 s tell 16.67
//                                  from 17.33 and no finer)
//
// For bench/present.sh, which compares programs at the same frame rate. It watches outside the
// rounds that measure processor time: its own reports cost the server something.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: frame_counter WINDOW SECONDS\n", stderr);
    return 2;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const double seconds = std::atof(argv[2]);
  Display* display = XOpenDisplay(nullptr);
  int event_base = 0, error_base = 0;
  if (!display || !window || seconds <= 0 ||
      !XDamageQueryExtension(display, &event_base, &error_base)) {
    std::fputs("frame_counter: no display, window or DAMAGE extension\n", stderr);
    return 2;
  }
  const Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);
  XSync(display, False);
  long frames = 0;
  double first = 0, last = 0;
  const double start = Now(), end = start + seconds;
  for (double now = start; now < end; now = Now()) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == event_base + XDamageNotify) {
        last = Now();
        if (frames++ == 0) first = last;
        XDamageSubtract(display, damage, None, None);  // the next change reports again
      }
    }
    XFlush(display);
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, static_cast<int>((end - now) * 1000) + 1);
  }
  std::printf("%.2f\n", frames > 1 && last > first
                            ? static_cast<double>(frames - 1) / (last - first)
                            : static_cast<double>(frames) / seconds);
  XDamageDestroy(display, damage);
  XCloseDisplay(display);
  return 0;
}
