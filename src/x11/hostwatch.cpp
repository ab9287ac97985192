#include "hostwatch.h"

#include <QMetaObject>

// Xlib last: its macros clash with Qt names.
#include <X11/Xlib.h>

#include "x11errortrap.h"

namespace hoverkin {

HostWatch::HostWatch(XWindowId host, QObject* parent) : QObject(parent), host_(host) {
  if (!events_) {
    ReportGone();
    return;
  }
  bool gone = false;
  {
    X11ErrorTrap trap(events_.get(), {BadWindow});  // the host may be gone already
    XSelectInput(events_.get(), host_, StructureNotifyMask);
    // Selected first, checked second: a host destroyed in between is not missed.
    gone = trap.Sync() || !QueryWindowGeometry(events_.get(), host_);
  }
  if (gone) {
    ReportGone();
    return;
  }
  events_.Listen([this](const XEvent& event) { OnEvent(event); });
}

HostWatch::~HostWatch() = default;

void HostWatch::OnEvent(const XEvent& event) {
  if (event.type == DestroyNotify && event.xdestroywindow.window == host_) ReportGone();
  if (event.type == ConfigureNotify && event.xconfigure.window == host_ && !reported_) {
    emit hostResized(event.xconfigure.width, event.xconfigure.height);
  }
}

void HostWatch::ReportGone() {
  if (reported_) return;
  reported_ = true;
  events_.Stop();
  QMetaObject::invokeMethod(this, &HostWatch::hostDestroyed, Qt::QueuedConnection);
}

}  // namespace hoverkin
