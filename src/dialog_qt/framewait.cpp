/*
 * Runs Qt's event loop in place until a single-shot timer lapses or a handler sets the caller's
 * flag.
 */
#include "framewait.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace hoverkin {

FrameWait::FrameWait() {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
}

bool FrameWait::operator()(std::int32_t ms, const bool& ending) {
  if (ending) return false;
  timer_.start(ms);
  while (timer_.isActive() && !ending) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  // After an early end the timer is still running.
  timer_.stop();
  return !ending;
}

}  // namespace hoverkin
