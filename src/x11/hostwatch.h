// Watches a foreign window (the preview's host) on a connection of its own and reports when it is
// destroyed or resized. X destroys our child window along with the host, and Qt would go on drawing
// into a window that no longer exists; this is how the preview learns that its run is over.
#pragma once

#include <QObject>

#include "x11eventsource.h"
#include "x11windows.h"

namespace hoverkin {

class HostWatch : public QObject {
  Q_OBJECT

 public:
  // Starts watching `host`. If the host is already gone (or the server cannot be reached),
  // hostDestroyed is emitted once the event loop runs.
  explicit HostWatch(XWindowId host, QObject* parent = nullptr);
  ~HostWatch() override;

 signals:
  void hostDestroyed();
  // The host's inside has a new size.
  void hostResized(int width, int height);

 private:
  void OnEvent(const XEvent& event);
  void ReportGone();

  XWindowId host_;
  X11EventSource events_;
  bool reported_ = false;
};

}  // namespace hoverkin
