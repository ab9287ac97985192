// Reports the exposed parts of one X window, for a window whose pixels come from a frame buffer of
// ours instead of Qt's painting.
#pragma once

#include <QTimer>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "bitmap.h"
#include "x11eventsource.h"
#include "x11windows.h"

namespace hoverkin {

class ExposeWatch {
 public:
  // The handler gets the exposed rectangles (window coordinates) once the event loop next runs
  // after they came. Watches from construction (the application must exist) to destruction.
  using Handler = std::function<void(std::span<const TRect>)>;
  ExposeWatch(XWindowId window, Handler handler);
  ~ExposeWatch();
  ExposeWatch(const ExposeWatch&) = delete;
  ExposeWatch& operator=(const ExposeWatch&) = delete;

 private:
  void Deliver();

  XWindowId window_;
  Handler handler_;
  std::vector<TRect> pending_;
  QTimer deliver_;
  // Qt's connection is no source for this: on each Expose of its window Qt takes every other Expose
  // of that window already queued off the queue, later exposures included, so a filter there
  // misses the parts that two windows vanishing at once leave behind. Each connection that selects
  // exposures gets every one of them.
  X11EventSource events_;
};

}  // namespace hoverkin
