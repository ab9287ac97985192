#include "x11windows.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <cstdio>
#include <string>

#include "x11errortrap.h"

namespace hoverkin {

namespace {

bool HasClass(Display* display, Window window, std::string_view class_name) {
  XClassHint hint{};
  if (!XGetClassHint(display, window, &hint)) return false;
  const bool match = hint.res_class && class_name == hint.res_class;
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return match;
}

bool HasProperty(Display* display, Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, window, property, 0, 0, False, AnyPropertyType,
                                        &type, &format, &count, &after, &data);
  if (data) XFree(data);
  return status == Success && type != None;
}

struct Children {
  Window* list = nullptr;
  unsigned int count = 0;
  Children(Display* display, Window window) {
    Window root = 0, parent = 0;
    if (!XQueryTree(display, window, &root, &parent, &list, &count)) {
      list = nullptr;
      count = 0;
    }
  }
  ~Children() {
    if (list) XFree(list);
  }
  Children(const Children&) = delete;
  Children& operator=(const Children&) = delete;
  Window* begin() const { return list; }
  Window* end() const { return list + count; }
};

}  // namespace

void DisplayCloser::operator()(Display* display) const {
  if (display) XCloseDisplay(display);
}

DisplayConnection OpenDisplay() {
  // Keys are events here, never read for their meaning: Xlib's keyboard extension, which costs two
  // round trips as the connection opens, stays unused.
  XkbIgnoreExtension(True);
  return DisplayConnection(XOpenDisplay(nullptr));
}

std::string DisplayName() {
  return XDisplayName(nullptr);
}

bool TopLevelWindowOfClassExists(Display* display, std::string_view class_name) {
  X11ErrorTrap trap(display, {BadWindow});  // other clients' windows come and go
  const Atom wm_state = XInternAtom(display, "WM_STATE", False);
  for (int screen = 0; screen < ScreenCount(display); ++screen) {
    for (Window top : Children(display, RootWindow(display, screen))) {
      if (HasClass(display, top, class_name)) return true;
      // A reparenting window manager puts each client inside a frame of its own.
      for (Window client : Children(display, top)) {
        if (HasProperty(display, client, wm_state) && HasClass(display, client, class_name)) {
          return true;
        }
      }
    }
  }
  return false;
}

void SetWindowClass(Display* display, XWindowId window, std::string_view instance,
                    std::string_view class_name) {
  std::string value;
  value.append(instance).push_back('\0');
  value.append(class_name).push_back('\0');
  // Sent with the window's other requests, not waited for: a round trip here would also wait for
  // whatever the server is still doing for us (the screen being taken, behind the notice).
  XChangeProperty(display, window, XA_WM_CLASS, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(value.data()),
                  static_cast<int>(value.size()));
}

std::optional<WindowGeometry> QueryWindowGeometry(Display* display, XWindowId window) {
  if (window == 0) return std::nullopt;
  // An id that names no window (or a window that just went) is an answer, not a fault.
  X11ErrorTrap trap(display, {BadWindow, BadDrawable});
  Window root = 0;
  int x = 0, y = 0;
  unsigned int width = 0, height = 0, border = 0, depth = 0;
  if (!XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth)) {
    return std::nullopt;
  }
  Window child = 0;
  int screen_x = 0, screen_y = 0;
  if (!XTranslateCoordinates(display, window, root, 0, 0, &screen_x, &screen_y, &child)) {
    return std::nullopt;
  }
  if (trap.Sync()) return std::nullopt;
  return WindowGeometry{screen_x, screen_y, static_cast<int>(width), static_cast<int>(height)};
}

WindowGeometry XScreenGeometry(Display* display) {
  const int screen = DefaultScreen(display);
  return WindowGeometry{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
}

WindowGeometry PrimaryMonitorGeometry(Display* display) {
  int event_base = 0, error_base = 0, count = 0;
  XRRMonitorInfo* monitors = nullptr;
  if (XRRQueryExtension(display, &event_base, &error_base)) {
    monitors = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
  }
  WindowGeometry where = XScreenGeometry(display);
  for (int i = count - 1; i >= 0; --i) {  // the first monitor, unless one is the primary
    const XRRMonitorInfo& m = monitors[i];
    if (i == 0 || m.primary) where = {m.x, m.y, m.width, m.height};
    if (m.primary) break;
  }
  if (monitors) XRRFreeMonitors(monitors);
  return where;
}

bool CompositingManagerRuns(Display* display) {
  char name[32];
  std::snprintf(name, sizeof name, "_NET_WM_CM_S%d", DefaultScreen(display));
  // An atom nobody ever made has no owner: one round trip then.
  const Atom selection = XInternAtom(display, name, True);
  return selection != None && XGetSelectionOwner(display, selection) != None;
}

void MapWindow(Display* display, XWindowId window) {
  X11ErrorTrap trap(display, {BadWindow});  // another client's window may have gone
  XMapWindow(display, window);
  trap.Sync();
}

}  // namespace hoverkin
