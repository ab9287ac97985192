// Which display system a saver run uses: Wayland where the session's compositor can show a saver
// over its outputs (it offers the layer shell), else X11. The edge asks the compositor; the rule is
// here, the same for every start.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hoverkin {

// The environment variable that forces one display system: "wayland" or "x11".
inline constexpr const char* kDisplaySystemVariable = "HOVERKIN_DISPLAY_SYSTEM";

enum class DisplaySystem {
  X11,
  Wayland,
  None,  // forced to Wayland where it cannot run: the program ends
};

// What the compositor named by WAYLAND_DISPLAY offers, as the edge found out.
enum class WaylandOffer {
  Unreachable,   // no compositor answers there
  NoLayerShell,  // a compositor without zwlr_layer_shell_v1 (GNOME's, weston's)
  LayerShell,
};

struct DisplayEnvironment {
  const char* forced = nullptr;           // HOVERKIN_DISPLAY_SYSTEM, null when unset
  const char* wayland_display = nullptr;  // WAYLAND_DISPLAY
  bool x_display = false;                 // DISPLAY is set and not empty
};

struct DisplayChoice {
  DisplaySystem system = DisplaySystem::X11;
  // One line each for stderr, without the program's name: why the choice is not the obvious one.
  std::vector<std::string> messages;
};

// The full-screen saver's display system. `ask` reaches the compositor; it is called at most
// once, and only where the answer decides something.
DisplayChoice ChooseDisplaySystem(const DisplayEnvironment& env,
                                  const std::function<WaylandOffer()>& ask);

// The preview and the daemons' modes draw into an X window someone else made: on a Wayland session
// without X (no DISPLAY) there is none. The line to print before ending with 0, or nothing when
// the X11 mode is to run as usual.
std::string XWindowModeUnavailable(const DisplayEnvironment& env);

}  // namespace hoverkin
