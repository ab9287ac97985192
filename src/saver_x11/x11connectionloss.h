// What happens when the X server goes away under the program: it ends at once with exit code 0
// and a line on stderr. There is nothing left to restore: the pointer, the windows and the
// server's screen saver were the server's.
#pragma once

namespace hoverkin {

// Ends the program so, now.
[[noreturn]] void EndAfterDisplayLoss();

// Makes Xlib's handler for a broken connection (any of the program's connections) end the
// program so, instead of Xlib's exit code 1.
void EndQuietlyWhenConnectionIsLost();

}  // namespace hoverkin
