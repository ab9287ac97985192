#include "keepontop.h"

#include <vector>

#include "x11display.h"
#include "x11errortrap.h"
#include "x11windows.h"

// Xlib and xcb after Qt: their macros clash with Qt names.
#include <X11/Xlib.h>

namespace hoverkin {

namespace {

constexpr int kRaiseDelayMs = 50;

// The root's children above `ours`, lowest first.
std::vector<Window> WindowsAbove(Display* display, Window ours) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  std::vector<Window> above;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
    return above;
  }
  bool found = false;
  for (unsigned int i = 0; i < count; ++i) {
    if (found) above.push_back(children[i]);
    found = found || children[i] == ours;
  }
  if (children) XFree(children);
  return above;
}

// Puts `ours` just above the highest ordinary window that covers it. Windows that bypass the
// window manager (a locker's prompt, a notification, a menu) are other programs' own topmost
// windows: those that were above ours stay above it.
void RaiseAboveOrdinaryWindows(Display* display, Window ours) {
  X11ErrorTrap trap(display);
  const std::vector<Window> above = WindowsAbove(display, ours);
  Window highest_ordinary = None;
  std::vector<Window> bypassing;  // viewable, lowest first, below the highest ordinary window
  std::vector<Window> passed;     // those of them that ours passes
  for (Window w : above) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display, w, &a) || a.map_state != IsViewable) continue;
    if (a.override_redirect) {
      bypassing.push_back(w);
    } else if (a.c_class == InputOutput) {
      highest_ordinary = w;
      passed = bypassing;
    }
  }
  if (highest_ordinary == None) return;
  XWindowChanges changes{};
  changes.sibling = highest_ordinary;
  changes.stack_mode = Above;
  XConfigureWindow(display, ours, CWSibling | CWStackMode, &changes);
  // Those bypassing windows that ours has just passed go back above it, in their own order.
  for (auto it = passed.rbegin(); it != passed.rend(); ++it) {
    changes.sibling = ours;
    XConfigureWindow(display, *it, CWSibling | CWStackMode, &changes);
  }
  trap.Sync();
}

}  // namespace

KeepOnTop::KeepOnTop(unsigned long window, std::function<bool()> ours_cover)
    : window_(window), ours_cover_(std::move(ours_cover)) {
  raise_timer_.setSingleShot(true);
  raise_timer_.setInterval(kRaiseDelayMs);
  QObject::connect(&raise_timer_, &QTimer::timeout, [this] { RaiseUnlessOursCovers(); });
  if (!events_ || !QtDisplay()) return;
  // Every window mapped or restacked on the root.
  XSelectInput(events_.get(), DefaultRootWindow(events_.get()), SubstructureNotifyMask);
  events_.Listen(
      [this](const XEvent& event) {
        restacked_ = restacked_ || event.type == MapNotify || event.type == ConfigureNotify ||
                     event.type == CirculateNotify;
      },
      [this] {
        if (restacked_ && !raise_timer_.isActive()) raise_timer_.start();
        restacked_ = false;
      });
  // A window may have come over ours before this watch began (the full-screen saver's first
  // picture is up before the event loop runs): a first look.
  raise_timer_.start();
}

KeepOnTop::~KeepOnTop() = default;

void KeepOnTop::RaiseUnlessOursCovers() {
  if (ours_cover_ && ours_cover_()) return;
  if (Display* display = QtDisplay()) RaiseAboveOrdinaryWindows(display, window_);
}

}  // namespace hoverkin
