// A small borderless window that shows one fixed picture, made with Xlib alone on a connection of
// the caller's: a notice that must be up before any toolkit has started. It bypasses the window
// manager, so it stands exactly where it is put, above ordinary windows. The picture is drawn once,
// when the window comes up; nothing repaints it (it is up while the program handles no events).
#pragma once

#include <string_view>

#include "bitmap.h"

typedef struct _XDisplay Display;

namespace hoverkin {

class X11PictureWindow {
 public:
  // Shows `picture` at (x, y) of the screen, in a window named `name` of the class (`instance`,
  // `class_name`): the requests are sent, and the server shows it once it has handled those sent
  // before.
  X11PictureWindow(Display* display, int x, int y, const TBitmap& picture, std::string_view name,
                   std::string_view instance, std::string_view class_name);
  // The window goes.
  ~X11PictureWindow();
  X11PictureWindow(const X11PictureWindow&) = delete;
  X11PictureWindow& operator=(const X11PictureWindow&) = delete;

 private:
  Display* display_;
  unsigned long window_ = 0;
};

}  // namespace hoverkin
