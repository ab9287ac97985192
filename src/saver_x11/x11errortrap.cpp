#include "x11errortrap.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace hoverkin {

namespace {

// The innermost trap; Xlib's error handler is one for the whole process.
X11ErrorTrap* active_trap = nullptr;

// The connections whose untrapped errors are only reported, and the handler that was in place
// before ours (Xlib's default, which ends the program).
std::vector<Display*> quiet_displays;
XErrorHandler original_handler = nullptr;
bool handler_installed = false;

// "X_GetGeometry" for a core request; extensions' requests have no name in Xlib's database.
std::string RequestName(Display* display, int major) {
  char name[128] = "";
  const std::string number = std::to_string(major);
  XGetErrorDatabaseText(display, "XRequest", number.c_str(), "", name, sizeof name);
  return name[0] ? name : "extension request";
}

void Report(Display* display, const XErrorEvent& error) {
  char text[256] = "";
  XGetErrorText(display, error.error_code, text, sizeof text);
  std::fprintf(stderr, "hoverkin: X error %s (code %d), request %s (%d.%d), resource 0x%lx\n", text,
               error.error_code, RequestName(display, error.request_code).c_str(),
               error.request_code, error.minor_code, error.resourceid);
  std::fflush(stderr);
}

}  // namespace

struct X11ErrorTrapAccess {
  // Our handler stays in place from now on: a trap sets it again and puts back what it found.
  static void InstallForGood() {
    if (handler_installed) return;
    handler_installed = true;
    XErrorHandler found = XSetErrorHandler(Catch);
    if (found == Catch) {
      // Inside a trap: the handler before the outermost trap is the original one, and ours is
      // what that trap puts back.
      X11ErrorTrap* outermost = active_trap;
      while (outermost->outer_) outermost = outermost->outer_;
      found = reinterpret_cast<XErrorHandler>(outermost->previous_);
      outermost->previous_ = reinterpret_cast<X11ErrorTrap::Handler>(Catch);
    }
    original_handler = found;
  }

  // An error is the trap's whose requests it answers: the innermost trap on its connection
  // set before the failed request was made. Errors of earlier requests are not any trap's.
  static int Catch(Display* display, XErrorEvent* error) {
    X11ErrorTrap* trap = active_trap;
    while (trap && (trap->display_ != display || error->serial < trap->first_request_)) {
      trap = trap->outer_;
    }
    if (!trap) return Untrapped(display, error);
    ++trap->errors_;
    const auto& expected = trap->expected_;
    if (std::find(expected.begin(), expected.end(), error->error_code) == expected.end()) {
      Report(display, *error);
    }
    return 0;
  }

  static int Untrapped(Display* display, XErrorEvent* error) {
    if (std::find(quiet_displays.begin(), quiet_displays.end(), display) != quiet_displays.end()) {
      if (error->error_code != BadWindow && error->error_code != BadDrawable) {
        Report(display, *error);
      }
      return 0;
    }
    // The handler in place before the traps: Xlib's own ends the program.
    XErrorHandler before = original_handler;
    if (active_trap) {
      X11ErrorTrap* outermost = active_trap;
      while (outermost->outer_) outermost = outermost->outer_;
      before = reinterpret_cast<XErrorHandler>(outermost->previous_);
      if (before == Catch) before = original_handler;  // ours for good, the original behind it
    }
    return before ? before(display, error) : 0;
  }
};

void QuietUntrappedErrors(Display* display) {
  X11ErrorTrapAccess::InstallForGood();
  quiet_displays.push_back(display);
}

void ForgetQuietErrors(Display* display) {
  std::erase(quiet_displays, display);
}

X11ErrorTrap::X11ErrorTrap(Display* display, std::initializer_list<int> expected)
    : display_(display),
      expected_(expected),
      previous_(nullptr),
      outer_(active_trap),
      first_request_(NextRequest(display)) {
  // No round trip: the errors of earlier requests are told from ours by their number.
  previous_ = reinterpret_cast<Handler>(XSetErrorHandler(X11ErrorTrapAccess::Catch));
  active_trap = this;
}

X11ErrorTrap::~X11ErrorTrap() {
  AwaitServer();
  XSetErrorHandler(reinterpret_cast<XErrorHandler>(previous_));
  active_trap = outer_;
}

bool X11ErrorTrap::Sync() {
  AwaitServer();
  return errors_ != 0;
}

void X11ErrorTrap::AwaitServer() {
  // Once the last request made has been answered (a reply, or a sync before), the server has
  // handled every one, and their errors, which come in order, are in: no round trip is needed.
  if (LastKnownRequestProcessed(display_) + 1 != NextRequest(display_)) XSync(display_, False);
}

}  // namespace hoverkin
