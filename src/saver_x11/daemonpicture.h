// The backdrop inside a screen-saver daemon's window: the picture the daemon allows, taken once.
// Under xscreensaver its helper paints into the window what the user allows (the desktop as the
// daemon saved it, or a substitute picture), and that is photographed; where the daemon offers no
// picture (xsecurelock keeps none of the desktop), or has no helper, black.
#pragma once

#include <optional>

#include "bitmap.h"
#include "x11windows.h"

typedef struct _XDisplay Display;

namespace hoverkin {

class DaemonPicture {
 public:
  DaemonPicture(Display* display, XWindowId window) : display_(display), window_(window) {}

  // The picture at w x h: taken at the first call; later sizes get the same picture scaled (the
  // window then holds our own drawing and is never photographed again).
  TBitmap operator()(int w, int h);

 private:
  TBitmap Take(int w, int h) const;

  Display* display_;
  XWindowId window_;
  std::optional<TBitmap> photo_;
};

}  // namespace hoverkin
