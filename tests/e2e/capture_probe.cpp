// capture_probe: the saver's screen capture, run against the test display.
//
//   capture_probe auto|shm|get X Y W H PX PY [PX PY ...]
// captures the W x H rectangle at (X, Y) of the screen with the given method and prints the
// captured pixel at each (PX, PY) of the capture as AARRGGBB, one per line.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "x11capture.h"

int main(int argc, char** argv) {
  if (argc < 8 || (argc - 6) % 2 != 0) {
    std::fputs("usage: capture_probe auto|shm|get X Y W H PX PY [PX PY ...]\n", stderr);
    return 2;
  }
  const std::string name = argv[1];
  const auto method = name == "shm"   ? hoverkin::CaptureMethod::SharedMemory
                      : name == "get" ? hoverkin::CaptureMethod::GetImage
                                      : hoverkin::CaptureMethod::Auto;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  const hoverkin::TBitmap shot =
      hoverkin::CaptureRootWindow(display, std::atoi(argv[2]), std::atoi(argv[3]),
                                  std::atoi(argv[4]), std::atoi(argv[5]), method);
  for (int i = 6; i + 1 < argc; i += 2) {
    const int x = std::atoi(argv[i]), y = std::atoi(argv[i + 1]);
    if (x < 0 || y < 0 || x >= shot.Width() || y >= shot.Height()) {
      std::puts("outside");
    } else {
      std::printf("%08x\n", static_cast<unsigned>(shot.At(x, y)));
    }
  }
  XCloseDisplay(display);
  return 0;
}
