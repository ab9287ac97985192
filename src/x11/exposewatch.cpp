#include "exposewatch.h"

#include <QSocketNotifier>

#include "x11errortrap.h"

// Xlib after Qt: its macros clash with Qt names.
#include <X11/Xlib.h>

namespace hoverkin {

ExposeWatch::ExposeWatch(XWindowId window, Handler handler)
    : window_(window), handler_(std::move(handler)), watch_(OpenDisplay()) {
  deliver_.setSingleShot(true);
  deliver_.setInterval(0);
  QObject::connect(&deliver_, &QTimer::timeout, &deliver_, [this] { Deliver(); });
  if (!watch_) return;
  {
    X11ErrorTrap trap(watch_.get(), {BadWindow});  // a host may take our window with it
    XSelectInput(watch_.get(), window_, ExposureMask);
    if (trap.Sync()) return;
  }
  notifier_ =
      std::make_unique<QSocketNotifier>(ConnectionNumber(watch_.get()), QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { ReadEvents(); });
}

ExposeWatch::~ExposeWatch() = default;

void ExposeWatch::ReadEvents() {
  Display* display = watch_.get();
  // Xlib may already hold events it read along with others: take all of them, not only what the
  // socket still has.
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != Expose || event.xexpose.window != window_) continue;
    const XExposeEvent& e = event.xexpose;
    pending_.push_back({e.x, e.y, e.x + e.width, e.y + e.height});
  }
  if (!pending_.empty()) deliver_.start();
}

void ExposeWatch::Deliver() {
  // The handler may run an event loop of its own: hand the rectangles over first.
  const std::vector<TRect> rects = std::move(pending_);
  pending_.clear();
  if (!rects.empty()) handler_(rects);
}

}  // namespace hoverkin
