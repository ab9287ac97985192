/*
 * Passes events on to Qt and catches standard exceptions on the way out, reporting the event as
 * unhandled after showing one.
 */
#include "application.h"

#include <exception>

#include "errorpolicy.h"

namespace hoverkin {

HoverkinApplication::HoverkinApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool HoverkinApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ShowHandlerError(error);
    return false;
  }
}

}  // namespace hoverkin
