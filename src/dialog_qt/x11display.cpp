#include "x11display.h"

#include <QGuiApplication>
#include <cstdlib>

#include "x11connectionloss.h"

// Xlib after Qt: its macros clash with Qt names.
#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace hoverkin {

namespace {

// Qt's connection while the application object lives.
xcb_connection_t* watched_connection = nullptr;

// Qt's xcb layer ends the process with exit(1) when it finds the connection broken; this runs
// inside that exit, before anything else is torn down against a server that is no more.
void EndIfConnectionBroken() {
  if (watched_connection && xcb_connection_has_error(watched_connection)) EndAfterDisplayLoss();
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
  EndQuietlyWhenConnectionIsLost();
}

}  // namespace hoverkin
