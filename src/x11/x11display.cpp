#include "x11display.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

// Xlib after Qt: its macros clash with Qt names.
#include <X11/Xlib.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace hoverkin {

namespace {

// Qt's connection while the application object lives.
xcb_connection_t* watched_connection = nullptr;

[[noreturn]] void EndAfterLoss() {
  std::fputs("hoverkin: the X display is gone; ending\n", stderr);
  std::fflush(nullptr);
  _exit(0);
}

// Qt's xcb layer ends the process with exit(1) when it finds the connection broken; this runs
// inside that exit, before anything else is torn down against a server that is no more.
void EndIfConnectionBroken() {
  if (watched_connection && xcb_connection_has_error(watched_connection)) EndAfterLoss();
}

// Xlib's handler for a broken connection, ours or Qt's; it must not return.
int OnIoError(Display*) {
  EndAfterLoss();
}

}  // namespace

Display* QtDisplay() {
  auto* app = qGuiApp;
  if (!app) return nullptr;
  auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->display() : nullptr;
}

void SyncWithDisplay() {
  if (Display* display = QtDisplay()) XSync(display, False);
}

void EndQuietlyWhenDisplayIsLost() {
  auto* app = qGuiApp;
  auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11) return;
  watched_connection = x11->connection();
  QObject::connect(app, &QObject::destroyed, [] { watched_connection = nullptr; });
  static const bool registered = std::atexit(EndIfConnectionBroken) == 0;
  (void)registered;
  XSetIOErrorHandler(OnIoError);
}

void EndQuietlyWhenOwnConnectionIsLost() {
  XSetIOErrorHandler(OnIoError);
}

}  // namespace hoverkin
