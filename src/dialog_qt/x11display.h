// The X connection Qt runs on, for the Xlib calls the program makes beside Qt, and what happens
// when that connection is lost.
#pragma once

typedef struct _XDisplay Display;

namespace hoverkin {

// Qt's own Xlib display; null when Qt runs on another platform (the offscreen tests).
Display* QtDisplay();

// Waits until the X server has handled everything sent so far (no-op without X).
void SyncWithDisplay();

// Once the QApplication exists: a lost X connection (the server died or was killed) ends the
// program at once with exit code 0 and a line on stderr, instead of Qt's exit code 1. There is
// nothing left to restore: the pointer, the windows and the server's screen saver were the
// server's.
void EndQuietlyWhenDisplayIsLost();

}  // namespace hoverkin
