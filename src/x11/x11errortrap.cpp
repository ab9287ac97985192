/*
 * Turns X errors, which arrive some time after the request that caused them, into a count on the
 * innermost trap. Constructor and destructor both sync before they switch handlers, so an error is
 * charged to the trap that was in force when its request was sent. Traps nest through outer_ and
 * must end in the reverse order of their making.
 */
#include "x11errortrap.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace hoverkin {

namespace {

// The innermost trap; Xlib's error handler is one for the whole process.
X11ErrorTrap* active_trap = nullptr;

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
  static int Catch(Display* display, XErrorEvent* error) {
    X11ErrorTrap* trap = active_trap;
    if (!trap) return 0;
    ++trap->errors_;
    const auto& expected = trap->expected_;
    // Expected errors are counted as well, so Sync still returns true for them; the list only
    // silences the report. With {BadWindow}, a BadMatch is printed and a BadWindow is not.
    if (std::find(expected.begin(), expected.end(), error->error_code) == expected.end()) {
      Report(display, *error);
    }
    return 0;
  }
};

X11ErrorTrap::X11ErrorTrap(Display* display, std::initializer_list<int> expected)
    : display_(display), expected_(expected), previous_(nullptr), outer_(active_trap) {
  XSync(display_, False);  // errors of earlier requests are not ours
  previous_ = reinterpret_cast<Handler>(XSetErrorHandler(X11ErrorTrapAccess::Catch));
  active_trap = this;
}

X11ErrorTrap::~X11ErrorTrap() {
  // Errors still on their way must arrive while this handler is set, not reach the previous one.
  XSync(display_, False);
  XSetErrorHandler(reinterpret_cast<XErrorHandler>(previous_));
  active_trap = outer_;
}

bool X11ErrorTrap::Sync() {
  XSync(display_, False);
  return errors_ != 0;
}

}  // namespace hoverkin
