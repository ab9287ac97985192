// The program's way onto Wayland: the full-screen saver runs there when the session's compositor
// can show it (the display system's rule, displaysystem.h); the modes that draw into X windows say
// on a Wayland session without X that they have nothing to draw into.
#pragma once

#include <optional>

#include "cmdline.h"

namespace hoverkin {

// The exit code of the run it made on Wayland, or nothing when the run is X11's to make.
std::optional<int> RunWaylandSaverIfChosen(const StartUp& run);

}  // namespace hoverkin
