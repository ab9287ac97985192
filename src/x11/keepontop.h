// Keeps the full-screen saver above ordinary windows that other programs map or raise after it.
// The server stacks each newly mapped window above ours; when ours is reported obscured, it goes
// back above the highest ordinary window, unless a window of our own (an error box) is what covers
// it. Windows that bypass the window manager (override-redirect: a locker's prompt, a
// notification) are their programs' topmost windows and stay above the saver.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QTimer>

class QWidget;

namespace hoverkin {

class KeepOnTop : public QAbstractNativeEventFilter {
 public:
  // Watches `window`, which must have its native window already; installs itself on the
  // application for as long as it lives.
  explicit KeepOnTop(QWidget& window);
  ~KeepOnTop() override;
  KeepOnTop(const KeepOnTop&) = delete;
  KeepOnTop& operator=(const KeepOnTop&) = delete;

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 private:
  void RaiseUnlessOursCovers();

  QWidget& window_;
  // Raises at most every few milliseconds, so two programs that both insist on the top cannot
  // flood the server.
  QTimer raise_timer_;
};

}  // namespace hoverkin
