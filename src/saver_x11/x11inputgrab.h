// The grabs of the keyboard and the pointer for the full-screen saver's window: every key and
// every pointer event reaches the saver, and nothing typed lands in a window it covers.
#pragma once

typedef struct _XDisplay Display;

namespace hoverkin {

// Tries the grabs not yet held (`keyboard`, `pointer` false) for the viewable `window`, and sets
// each that is had. Events still go to the program's own windows as they normally would (owner
// events): its handlers, and an error box of its own, work as without the grabs. Another client
// may hold a grab for a moment (an open menu, a drag): the caller tries again later.
void GrabInput(Display* display, unsigned long window, bool& keyboard, bool& pointer);

}  // namespace hoverkin
