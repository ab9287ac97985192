// Refuses the X server's own screen saver while the saver window is up, without holding off the
// monitors' power saving.
//
// The saver registers itself with the server as the screen's screen saver (MIT-SCREEN-SAVER's
// saver attributes) with a window that shows nothing: when the server's saver timeout comes, the
// server maps that window instead of blanking, and the saver goes on being seen. The server's
// timers run on, so its power saving (DPMS) turns the monitors off at the user's timeouts as it
// would without us. Suspending the server's saver instead would hold off the power saving too.
//
// The registration is a resource of the client's connection: the server drops it when the
// connection closes, so even a killed process leaves the server as it found it. Only one client
// can hold it; when another has it already, the saver falls back to suspending the server's saver
// (which the server also lifts with the connection) and says so on stderr.
#pragma once

typedef struct _XDisplay Display;

namespace hoverkin {

class ServerSaverRefusal {
 public:
  // Takes over the server's screen saver on the default screen of `display`, when the server has
  // the MIT-SCREEN-SAVER extension; does nothing otherwise.
  explicit ServerSaverRefusal(Display* display);
  // Gives the server its own screen saver back.
  ~ServerSaverRefusal();
  ServerSaverRefusal(const ServerSaverRefusal&) = delete;
  ServerSaverRefusal& operator=(const ServerSaverRefusal&) = delete;

 private:
  Display* display_;
  bool registered_ = false;
  bool suspended_ = false;
};

}  // namespace hoverkin
