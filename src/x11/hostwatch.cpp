#include "hostwatch.h"

#include <QMetaObject>

// Xlib last: its macros clash with Qt names.
#include <X11/Xlib.h>

#include "x11errortrap.h"

namespace hoverkin {

HostWatch::HostWatch(XWindowId host, QObject* parent)
    : QObject(parent), host_(host), display_(OpenDisplay()) {
  if (!display_) {
    ReportGone();
    return;
  }
  bool gone = false;
  {
    X11ErrorTrap trap(display_.get(), {BadWindow});  // the host may be gone already
    XSelectInput(display_.get(), host_, StructureNotifyMask);
    // Selected first, checked second: a host destroyed in between is not missed.
    gone = trap.Sync() || !QueryWindowGeometry(display_.get(), host_);
  }
  if (gone) {
    ReportGone();
    return;
  }
  notifier_ =
      std::make_unique<QSocketNotifier>(ConnectionNumber(display_.get()), QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &HostWatch::ReadEvents);
}

HostWatch::~HostWatch() = default;

void HostWatch::ReadEvents() {
  Display* display = display_.get();
  // XPending reads what the socket holds; a closed connection ends in the I/O error handler.
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == DestroyNotify && event.xdestroywindow.window == host_) ReportGone();
    if (event.type == ConfigureNotify && event.xconfigure.window == host_ && !reported_) {
      emit hostResized(event.xconfigure.width, event.xconfigure.height);
    }
  }
}

void HostWatch::ReportGone() {
  if (reported_) return;
  reported_ = true;
  if (notifier_) notifier_->setEnabled(false);
  QMetaObject::invokeMethod(this, &HostWatch::hostDestroyed, Qt::QueuedConnection);
}

}  // namespace hoverkin
