#include "keepontop.h"

#include <QApplication>
#include <QWidget>

#include "x11display.h"

// Xlib and xcb after Qt: their macros clash with Qt names.
#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace hoverkin {

namespace {

constexpr int kRaiseDelayMs = 50;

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
  window_.raise();
}

}  // namespace hoverkin
