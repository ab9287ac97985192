// Holds the keyboard and the pointer for the full-screen saver: every key and every pointer event
// reaches the saver, whichever window another client has given the input focus, and nothing typed
// lands in a window the saver covers. Another client may hold a grab for a moment (an open menu,
// a drag); the grabs are tried again until they are had. Released when the object goes (and by
// the server when the connection closes).
#pragma once

#include <QTimer>

typedef struct _XDisplay Display;

namespace hoverkin {

class InputGrab {
 public:
  // Starts grabbing for `window` (which need not be mapped yet: the grab is tried again until the
  // window is viewable). Does nothing without a display.
  InputGrab(Display* display, unsigned long window);
  ~InputGrab();
  InputGrab(const InputGrab&) = delete;
  InputGrab& operator=(const InputGrab&) = delete;

  bool KeyboardHeld() const { return keyboard_; }
  bool PointerHeld() const { return pointer_; }

 private:
  void TryGrab();

  Display* display_;
  unsigned long window_;
  bool keyboard_ = false;
  bool pointer_ = false;
  QTimer retry_;
};

}  // namespace hoverkin
