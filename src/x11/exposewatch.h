// Reports the exposed parts of one X window, from the events Qt's connection receives, for a
// window whose pixels come from a frame buffer of ours instead of Qt's painting.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QTimer>
#include <functional>
#include <span>
#include <vector>

#include "bitmap.h"
#include "x11windows.h"

namespace hoverkin {

class ExposeWatch : public QAbstractNativeEventFilter {
 public:
  // The handler gets the exposed rectangles (window coordinates, perhaps more than was exposed)
  // once the event loop next runs after they came. Watches from construction (the application
  // must exist) to destruction.
  using Handler = std::function<void(std::span<const TRect>)>;
  ExposeWatch(XWindowId window, Handler handler);
  ~ExposeWatch() override;
  ExposeWatch(const ExposeWatch&) = delete;
  ExposeWatch& operator=(const ExposeWatch&) = delete;

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 private:
  void Deliver();

  XWindowId window_;
  Handler handler_;
  std::vector<TRect> pending_;
  QTimer deliver_;
};

}  // namespace hoverkin
