// Keeps the X server's own screen saver (and, per the extension, its power saving timer) from
// starting while the saver window is up: the request to start the screen saver is refused.
//
// The suspension belongs to the client connection: the server lifts it by itself when the
// connection closes, so even a killed process leaves the server as it found it.
#pragma once

typedef struct _XDisplay Display;

namespace hoverkin {

class ServerSaverSuspension {
 public:
  // Suspends on `display` when the server has the MIT-SCREEN-SAVER extension (1.1 or later).
  explicit ServerSaverSuspension(Display* display);
  // Lifts this suspension again (suspensions are counted; this one is balanced here).
  ~ServerSaverSuspension();
  ServerSaverSuspension(const ServerSaverSuspension&) = delete;
  ServerSaverSuspension& operator=(const ServerSaverSuspension&) = delete;

 private:
  Display* display_;
  bool active_ = false;
};

}  // namespace hoverkin
