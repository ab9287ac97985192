#include "x11eventsource.h"

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>
#include <QTimer>

// Xlib after Qt: its macros clash with Qt names.
#include <X11/Xlib.h>

namespace hoverkin {

X11EventSource::X11EventSource() : display_(OpenDisplay()) {}

X11EventSource::X11EventSource(Display* display) : borrowed_(display) {}

X11EventSource::~X11EventSource() = default;

void X11EventSource::Listen(std::function<void(const XEvent&)> on_event,
                            std::function<void()> after_batch) {
  if (!get()) return;
  on_event_ = std::move(on_event);
  after_batch_ = std::move(after_batch);
  XFlush(get());
  notifier_ = std::make_unique<QSocketNotifier>(ConnectionNumber(get()), QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { ReadEvents(); });
  listening_ = true;
  // Events that came along with the replies before this, which the socket no longer shows, are
  // read once the event loop runs.
  QTimer::singleShot(0, notifier_.get(), [this] { ReadEvents(); });
  // So are those that come along with the replies of later requests on a connection that also
  // serves other calls (the saver window's grabs): before the loop sleeps, it looks at the queue.
  if (borrowed_) {
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
      QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, notifier_.get(),
                       [this] {
                         if (listening_ && XEventsQueued(get(), QueuedAlready) > 0) {
                           QMetaObject::invokeMethod(
                               notifier_.get(), [this] { ReadEvents(); }, Qt::QueuedConnection);
                         }
                       });
    }
  }
}

void X11EventSource::Stop() {
  listening_ = false;
  if (notifier_) notifier_->setEnabled(false);
}

void X11EventSource::ReadEvents() {
  Display* display = get();
  // XPending reads what the socket holds; a closed connection ends in the I/O error handler.
  if (!listening_) return;
  while (listening_ && XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    on_event_(event);
  }
  if (listening_ && after_batch_) after_batch_();
}

}  // namespace hoverkin
