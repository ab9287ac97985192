// Sending what Xlib holds without reading: XFlush reads the connection after every send, a system
// call that finds nothing where no answer is due (a frame whose read is learnt from a read mark).
#pragma once

typedef struct _XDisplay Display;

namespace hoverkin {

// Sends the requests Xlib holds; events and replies stay in the socket for the caller's next read.
void SendRequests(Display* display);

}  // namespace hoverkin
