#include "keepontop.h"

#include <QApplication>
#include <QWidget>
#include <vector>

#include "x11display.h"
#include "x11errortrap.h"

// Xlib and xcb after Qt: their macros clash with Qt names.
#include <X11/Xlib.h>
#include <xcb/xcb.h>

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

KeepOnTop::KeepOnTop(QWidget& window) : window_(window) {
  raise_timer_.setSingleShot(true);
  raise_timer_.setInterval(kRaiseDelayMs);
  QObject::connect(&raise_timer_, &QTimer::timeout, [this] { RaiseUnlessOursCovers(); });
  Display* display = QtDisplay();
  if (!display) return;
  // Added to the events Qt selects on the window: the event mask is one per client and window.
  const auto id = static_cast<Window>(window_.winId());
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, id, &attributes)) return;
  XSelectInput(display, id, attributes.your_event_mask | VisibilityChangeMask);
  XFlush(display);
  qApp->installNativeEventFilter(this);
}

KeepOnTop::~KeepOnTop() {
  if (qApp) qApp->removeNativeEventFilter(this);
}

bool KeepOnTop::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
  if (type != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7F) != XCB_VISIBILITY_NOTIFY) return false;
  const auto* visibility = static_cast<const xcb_visibility_notify_event_t*>(message);
  if (visibility->window != window_.winId()) return false;
  if (visibility->state != XCB_VISIBILITY_UNOBSCURED && !raise_timer_.isActive()) {
    raise_timer_.start();
  }
  return false;
}

void KeepOnTop::RaiseUnlessOursCovers() {
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other != &window_ && other->isVisible()) return;
  }
  if (Display* display = QtDisplay()) {
    RaiseAboveOrdinaryWindows(display, static_cast<Window>(window_.winId()));
  } else {
    window_.raise();
  }
}

}  // namespace hoverkin
