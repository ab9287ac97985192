// Keeps the full-screen saver above ordinary windows that other programs map or raise after it.
// The server stacks each newly mapped window above ours; whenever a window is mapped or restacked,
// ours goes back above the highest ordinary window, unless a window of our own (an error box) is
// what covers it. Windows that bypass the window manager (override-redirect: a locker's prompt, a
// notification) are their programs' topmost windows and stay above the saver.
#pragma once

#include <QTimer>
#include <functional>
#include <memory>

#include "x11eventsource.h"

namespace hoverkin {

class KeepOnTop {
 public:
  // Keeps `window` on top for as long as it lives, except while `ours_cover` says that a window of
  // our own (an error box) covers it.
  KeepOnTop(unsigned long window, std::function<bool()> ours_cover);
  ~KeepOnTop();
  KeepOnTop(const KeepOnTop&) = delete;
  KeepOnTop& operator=(const KeepOnTop&) = delete;

 private:
  void RaiseUnlessOursCovers();

  unsigned long window_;
  std::function<bool()> ours_cover_;
  // Raises at most every few milliseconds, so two programs that both insist on the top cannot
  // flood the server.
  QTimer raise_timer_;
  // Maps and restacks on the root come on a connection of our own: Qt's connection would take each
  // such event for a change of the screens.
  X11EventSource events_;
  bool restacked_ = false;  // within the batch of events being read
};

}  // namespace hoverkin
