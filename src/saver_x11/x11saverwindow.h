// The full-screen saver's window made with Xlib alone, on a connection of the caller's, so that it
// can be on the screen with its first picture before any toolkit has started. Borderless over the
// whole X screen (every monitor), past the window manager (a window manager would fit it to one
// monitor) and above ordinary windows; named as the saver's window: WM_CLASS (`instance`,
// TDesktopWindow), the program's name and icon, its process. Its background is never painted: until
// the first picture is put, the screen keeps what it showed.
#pragma once

#include <string_view>

#include "bitmap.h"
#include "x11windows.h"

typedef struct _XDisplay Display;
typedef union _XEvent XEvent;

namespace hoverkin {

class X11SaverWindow {
 public:
  // The events the window reports to its connection: keys, buttons, pointer motion, exposures.
  static const long kEventMask;

  // Makes the window, not yet mapped. `icon`: 0xAARRGGBB pixels (may be empty).
  X11SaverWindow(Display* display, const WindowGeometry& where, std::string_view instance,
                 const TBitmap& icon);
  // Destroys the window.
  ~X11SaverWindow();
  X11SaverWindow(const X11SaverWindow&) = delete;
  X11SaverWindow& operator=(const X11SaverWindow&) = delete;

  unsigned long Id() const { return window_; }

  // Whether `event` asks the window to close (WM_DELETE_WINDOW).
  bool IsCloseRequest(const XEvent& event) const;

  // Maps the window at the top of the stack and gives it the keyboard focus.
  void Show();
  // Hides the pointer over the window, or shows it again.
  void ShowCursor(bool show);

 private:
  Display* display_;
  unsigned long window_ = 0;
  unsigned long blank_cursor_ = 0;
  unsigned long delete_window_ = 0;
};

}  // namespace hoverkin
