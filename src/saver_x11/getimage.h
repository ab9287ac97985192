// xscreensaver's picture helper: `xscreensaver-getimage WINDOW` paints into a window the picture
// the user's xscreensaver settings allow (the desktop as the daemon saved it before blanking, an
// image file, or colour bars), the way xscreensaver's own desktop-grabbing modes get theirs.
#pragma once

#include <chrono>
#include <string>

#include "x11windows.h"

namespace hoverkin {

// The helper's path: found in $PATH (the daemon adds its modes' folder), else in the folders
// Debian installs it to; empty when there is none.
std::string FindGetImageHelper();

// Runs the helper on `window` and waits for it to end, for at most `timeout` (then it is killed).
// True when it ended with exit code 0. The helper dies with this process, so a signal that ends
// the program meanwhile leaves nothing behind.
bool PaintDaemonPicture(const std::string& helper, XWindowId window,
                        std::chrono::milliseconds timeout);

}  // namespace hoverkin
