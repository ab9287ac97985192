// Puts rectangles of the frame buffer straight onto the saver's window with XPutImage. A frame
// then costs one request per changed rectangle and no wait for the server, where Qt's backing
// store would first paint into an image of its own and then wait for the server to take it.
#pragma once

#include <memory>
#include <span>

#include "bitmap.h"

typedef struct _XDisplay Display;

namespace hoverkin {

class X11Presenter {
 public:
  // Null when there is no X display, or the window's pixels are not the frame buffer's own layout
  // (24-bit true colour, 32 bits a pixel, red in bits 16-23, least significant byte first); the
  // caller then paints through Qt.
  static std::unique_ptr<X11Presenter> ForWindow(Display* display, unsigned long window);
  ~X11Presenter();
  X11Presenter(const X11Presenter&) = delete;
  X11Presenter& operator=(const X11Presenter&) = delete;

  // Sends the `rects` (clipped to the frame) of `frame` to the same place in the window, then
  // flushes the connection; returns without waiting for the server.
  void Put(const TBitmap& frame, std::span<const TRect> rects);

 private:
  struct Target;
  explicit X11Presenter(std::unique_ptr<Target> target);
  std::unique_ptr<Target> target_;
};

}  // namespace hoverkin
