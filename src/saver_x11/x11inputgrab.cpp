/*
 * Requests each grab only while its flag is false, so repeated calls keep what is held and retry
 * the rest.
 */
#include "x11inputgrab.h"

#include <X11/Xlib.h>

namespace hoverkin {

void GrabInput(Display* display, unsigned long window, bool& keyboard, bool& pointer) {
  if (!keyboard) {
    keyboard = XGrabKeyboard(display, window, True, GrabModeAsync, GrabModeAsync, CurrentTime) ==
               GrabSuccess;
  }
  if (!pointer) {
    constexpr unsigned int kPointerEvents =
        ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask;
    // Asynchronous modes keep events flowing; a synchronous grab would freeze them until
    // XAllowEvents.
    pointer = XGrabPointer(display, window, True, kPointerEvents, GrabModeAsync, GrabModeAsync,
                           None, None, CurrentTime) == GrabSuccess;
  }
}

}  // namespace hoverkin
