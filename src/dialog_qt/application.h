// The Qt application object: where an error that escapes an event handler is caught and shown,
// so it never unwinds through Qt's event loop.
#pragma once

#include <QApplication>

namespace hoverkin {

class HoverkinApplication : public QApplication {
  Q_OBJECT

 public:
  HoverkinApplication(int& argc, char** argv);

  // Delivers the event; an error raised while it is handled is shown in the stop box and the
  // program goes on.
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace hoverkin
