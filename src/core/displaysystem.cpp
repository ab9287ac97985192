/*
 * Settles the display system by elimination: a forced "x11", or no Wayland display named and none
 * forced, keeps the default X11 before the compositor is asked. A layer shell then gives Wayland;
 * any other answer becomes a message, with None if Wayland was forced and X11 otherwise. A
 * separate test of the same environment serves the modes that need an X window.
 */
#include "displaysystem.h"

namespace hoverkin {

namespace {

bool Named(const char* text) {
  return text != nullptr && text[0] != '\0';
}

}  // namespace

DisplayChoice ChooseDisplaySystem(const DisplayEnvironment& env,
                                  const std::function<WaylandOffer()>& ask) {
  DisplayChoice choice;
  const std::string_view forced = env.forced ? env.forced : "";
  if (forced == "x11") return choice;
  const bool force_wayland = forced == "wayland";
  // An unknown value only adds a message; the choice goes on as if the variable were unset.
  if (!forced.empty() && !force_wayland) {
    choice.messages.push_back(std::string(kDisplaySystemVariable) + " must be \"wayland\" or " +
                              "\"x11\", not \"" + std::string(forced) + "\": ignored");
  }
  // Without WAYLAND_DISPLAY the session is an X11 one; a forced Wayland still tries the
  // compositor's default socket.
  if (!Named(env.wayland_display) && !force_wayland) return choice;

  // Calling an empty std::function would throw, so without `ask` the compositor counts as
  // unreachable.
  const WaylandOffer offer = ask ? ask() : WaylandOffer::Unreachable;
  if (offer == WaylandOffer::LayerShell) {
    choice.system = DisplaySystem::Wayland;
    return choice;
  }
  const std::string name = Named(env.wayland_display) ? env.wayland_display : "wayland-0";
  std::string why = offer == WaylandOffer::NoLayerShell
                        ? "the Wayland compositor offers no layer shell (zwlr_layer_shell_v1)"
                        : "no Wayland compositor answers at \"" + name + "\"";
  if (force_wayland) {
    choice.system = DisplaySystem::None;
    choice.messages.push_back(why + ", though " + kDisplaySystemVariable + "=wayland");
  } else if (env.x_display) {
    choice.messages.push_back(why + ": the saver runs on X11");
  } else {
    // The system stays X11 here too; only the message differs.
    choice.messages.push_back(why + ", and no X display is set");
  }
  return choice;
}

std::string XWindowModeUnavailable(const DisplayEnvironment& env) {
  if (env.x_display || !Named(env.wayland_display)) return {};
  return "the preview and the screen-saver daemons' modes draw into an X window, and this Wayland "
         "session has no X display (DISPLAY is not set): nothing to show";
}

}  // namespace hoverkin
