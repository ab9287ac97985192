// The screen's pixels: a copy of the root window's content, everything mapped on it included.
#pragma once

#include "bitmap.h"

typedef struct _XDisplay Display;

namespace hoverkin {

enum class CaptureMethod {
  Auto,          // shared memory when the server offers it, else a plain image request
  SharedMemory,  // MIT-SHM only; falls back to nothing: pixels it cannot get stay black
  GetImage,      // XGetImage only
};

// The rectangle of `out`'s size at (x, y) of the default screen, written over the whole of `out`
// (black where the rectangle lies beyond the screen; the top byte of each pixel unspecified).
// When `out` lives in memory shared with this display's server, the server writes the pixels
// straight into it. Waits for the server first, as below.
void CaptureRootInto(Display* display, int x, int y, TBitmap& out,
                     CaptureMethod method = CaptureMethod::Auto);

// The w x h rectangle at (x, y) of the default screen, as 0xFFRRGGBB pixels; black where the
// rectangle lies beyond the screen. Waits for the server first, so every window change requested
// so far is on the screen (or off it) when the picture is taken.
TBitmap CaptureRootWindow(Display* display, int x, int y, int w, int h,
                          CaptureMethod method = CaptureMethod::Auto);

// The w x h rectangle at (0, 0) of `window`'s own content (its children's included where they are
// mapped), as CaptureRootWindow gives it; all black when the window is gone or not viewable.
TBitmap CaptureWindow(Display* display, unsigned long window, int w, int h);

}  // namespace hoverkin
