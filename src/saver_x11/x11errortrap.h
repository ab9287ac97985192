// Catches the X errors of a stretch of Xlib calls instead of letting Xlib's default handler end
// the program: windows of other clients can vanish at any moment.
#pragma once

#include <initializer_list>
#include <vector>

typedef struct _XDisplay Display;

namespace hoverkin {

// From now on, an X error of `display` that no trap catches is reported on stderr (unless its code
// is BadWindow or BadDrawable: a window of another client that went) and otherwise ignored,
// instead of ending the program: for a connection of our own whose requests may fail at any time.
// Errors of other connections go to the handler that was there before.
void QuietUntrappedErrors(Display* display);
// Forgets `display` (before it is closed).
void ForgetQuietErrors(Display* display);

class X11ErrorTrap {
 public:
  // The errors of the requests made from here on are caught (those of earlier requests are left
  // to what was in place before, told apart by the requests' numbers: no round trip). Each is
  // counted; one whose error code is not among `expected` (e.g. {BadWindow} for a foreign window
  // that may vanish) is also reported on stderr with its reason: the error's text, the request
  // and the resource.
  explicit X11ErrorTrap(Display* display, std::initializer_list<int> expected = {});
  // Waits for the server, then puts the previous error handler back.
  ~X11ErrorTrap();
  X11ErrorTrap(const X11ErrorTrap&) = delete;
  X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

  // Waits for the server to handle every request so far; true when any of them failed since the
  // trap was set.
  bool Sync();

 private:
  friend struct X11ErrorTrapAccess;
  void AwaitServer();
  using Handler = void (*)();  // the XErrorHandler type, kept opaque here
  Display* display_;
  std::vector<int> expected_;
  Handler previous_;
  X11ErrorTrap* outer_;
  unsigned long first_request_;  // the number of the first request the trap answers for
  int errors_ = 0;
};

}  // namespace hoverkin
