// A display connection of our own whose events are read as they arrive, from Qt's event loop. Qt's
// connection is no place for them: it takes some events for changes of its own (a map on the root
// for a change of the screens) and merges others (a window's queued exposures).
#pragma once

#include <functional>
#include <memory>

#include "x11windows.h"

class QSocketNotifier;
typedef union _XEvent XEvent;

namespace hoverkin {

class X11EventSource {
 public:
  // Opens the connection; false (no display) when it could not be opened.
  X11EventSource();
  // Reads the events of `display`: a connection of the caller's, which outlives this object.
  explicit X11EventSource(Display* display);
  ~X11EventSource();
  X11EventSource(const X11EventSource&) = delete;
  X11EventSource& operator=(const X11EventSource&) = delete;

  explicit operator bool() const { return get() != nullptr; }
  // Where to select the events wanted (XSelectInput) before Listen.
  Display* get() const { return display_ ? display_.get() : borrowed_; }

  // From now on every event that arrives goes to `on_event`, and each batch read at once is
  // followed by one call of `after_batch`. Xlib may read events along with the replies of other
  // requests: every one it holds is handed over, not only what the socket still has.
  void Listen(std::function<void(const XEvent&)> on_event, std::function<void()> after_batch = {});
  // No more events are handed over (also when called by `on_event`).
  void Stop();

 private:
  void ReadEvents();

  DisplayConnection display_;
  Display* borrowed_ = nullptr;
  std::function<void(const XEvent&)> on_event_;
  std::function<void()> after_batch_;
  std::unique_ptr<QSocketNotifier> notifier_;
  bool listening_ = false;
};

}  // namespace hoverkin
