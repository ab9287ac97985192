#include "exposewatch.h"

#include "x11errortrap.h"

// Xlib after Qt: its macros clash with Qt names.
#include <X11/Xlib.h>

namespace hoverkin {

ExposeWatch::ExposeWatch(XWindowId window, Handler handler)
    : window_(window), handler_(std::move(handler)) {
  deliver_.setSingleShot(true);
  deliver_.setInterval(0);
  QObject::connect(&deliver_, &QTimer::timeout, &deliver_, [this] { Deliver(); });
  if (!events_) return;
  {
    X11ErrorTrap trap(events_.get(), {BadWindow});  // a host may take our window with it
    XSelectInput(events_.get(), window_, ExposureMask);
    if (trap.Sync()) return;
  }
  events_.Listen(
      [this](const XEvent& event) {
        if (event.type != Expose || event.xexpose.window != window_) return;
        const XExposeEvent& e = event.xexpose;
        pending_.push_back({e.x, e.y, e.x + e.width, e.y + e.height});
      },
      [this] {
        if (!pending_.empty()) deliver_.start();
      });
}

ExposeWatch::~ExposeWatch() = default;

void ExposeWatch::Deliver() {
  // The handler may run an event loop of its own: hand the rectangles over first.
  const std::vector<TRect> rects = std::move(pending_);
  pending_.clear();
  if (!rects.empty()) handler_(rects);
}

}  // namespace hoverkin
