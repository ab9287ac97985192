// A frame's wait on Qt's event loop: events are handled in place until the time has run out, with
// a timer of its own: no loop object to make and no wake-up to end it, sixteen times a second.
#pragma once

#include <QTimer>
#include <cstdint>

namespace hoverkin {

class FrameWait {
 public:
  FrameWait();

  // Handles events for `ms` milliseconds, or until `ending` is set (by a handler meanwhile, or
  // already); false when it was.
  bool operator()(std::int32_t ms, const bool& ending);

 private:
  QTimer timer_;
};

}  // namespace hoverkin
