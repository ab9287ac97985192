#include "exposewatch.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <limits>

namespace hoverkin {

ExposeWatch::ExposeWatch(XWindowId window, Handler handler)
    : window_(window), handler_(std::move(handler)) {
  deliver_.setSingleShot(true);
  deliver_.setInterval(0);
  QObject::connect(&deliver_, &QTimer::timeout, &deliver_, [this] { Deliver(); });
  QCoreApplication::instance()->installNativeEventFilter(this);
}

ExposeWatch::~ExposeWatch() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
}

bool ExposeWatch::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
  if (type != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7F) != XCB_EXPOSE) return false;
  const auto* expose = static_cast<const xcb_expose_event_t*>(message);
  if (expose->window != window_) return false;
  if (expose->count == 0) {
    pending_.push_back(
        {expose->x, expose->y, expose->x + expose->width, expose->y + expose->height});
  } else {
    // More of the series follows, and Qt takes those events off the queue before a filter sees
    // them: the whole window counts as exposed.
    constexpr int kAll = std::numeric_limits<short>::max();
    pending_.push_back({0, 0, kAll, kAll});
  }
  deliver_.start();
  return false;  // Qt keeps its own view of the window's exposure
}

void ExposeWatch::Deliver() {
  // The handler may run an event loop of its own: hand the rectangles over first.
  const std::vector<TRect> rects = std::move(pending_);
  pending_.clear();
  if (!rects.empty()) handler_(rects);
}

}  // namespace hoverkin
