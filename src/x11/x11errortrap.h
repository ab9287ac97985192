// Catches the X errors of a stretch of Xlib calls instead of letting Xlib's default handler end
// the program: windows of other clients can vanish at any moment.
#pragma once

typedef struct _XDisplay Display;

namespace hoverkin {

class X11ErrorTrap {
 public:
  // From here on, X errors are counted instead of reported.
  explicit X11ErrorTrap(Display* display);
  // Waits for the server, then puts the previous error handler back.
  ~X11ErrorTrap();
  X11ErrorTrap(const X11ErrorTrap&) = delete;
  X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

  // Waits for the server to handle every request so far; true when any of them failed since the
  // trap was set.
  bool Sync();

 private:
  using Handler = void (*)();  // the XErrorHandler type, kept opaque here
  Display* display_;
  Handler previous_;
  X11ErrorTrap* outer_;
  int errors_ = 0;
};

}  // namespace hoverkin
