/*
 * Decides whether this run is a full-screen Wayland saver and, if so, runs it to its end. The
 * environment and a probe of the compositor feed ChooseDisplaySystem; the connection the probe
 * opened then goes on to the WaylandSession, or is closed on the paths that do not reach one. An
 * empty result tells the caller to carry on by other means, while a number is the exit code.
 */
#include "waylandsaver.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "complain.h"
#include "displaysystem.h"
#include "layershell.h"
#include "settings.h"
#include "terminationsignals.h"
#include "wlsession.h"

namespace hoverkin {

namespace {

DisplayEnvironment Environment() {
  const char* x = std::getenv("DISPLAY");
  return {.forced = std::getenv(kDisplaySystemVariable),
          .wayland_display = std::getenv("WAYLAND_DISPLAY"),
          .x_display = x != nullptr && x[0] != '\0'};
}

// Whether the compositor offers the layer shell; the connection stays open for the run.
WaylandOffer Probe(wl_display*& display) {
  display = wl_display_connect(nullptr);
  if (!display) return WaylandOffer::Unreachable;
  bool layer_shell = false;
  wl_registry* registry = wl_display_get_registry(display);
  static const wl_registry_listener kListener = {
      .global =
          [](void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
            if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
              *static_cast<bool*>(data) = true;
            }
          },
      .global_remove = [](void*, wl_registry*, std::uint32_t) {}};
  wl_registry_add_listener(registry, &kListener, &layer_shell);
  // The globals come as events, so the flag means something only after this round trip has
  // dispatched them.
  const bool answered = wl_display_roundtrip(display) >= 0;
  // The listener writes into a local variable, so the registry must go before this function
  // returns.
  wl_registry_destroy(registry);
  if (!answered) {
    wl_display_disconnect(display);
    // Null tells the caller there is nothing left to disconnect.
    display = nullptr;
    return WaylandOffer::Unreachable;
  }
  return layer_shell ? WaylandOffer::LayerShell : WaylandOffer::NoLayerShell;
}

// One full-screen saver per Wayland session: a lock on a file of the session's runtime folder,
// which the kernel lets go with the process however it ends. -1 when another saver holds it.
int LockSession() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const char* display = std::getenv("WAYLAND_DISPLAY");
  // The bare name keys the lock: /run/user/1000/wayland-1 and wayland-1 both give wayland-1. In
  // the shared /tmp the user id is added to keep users apart.
  std::string name = display && display[0] ? display : "wayland-0";
  // WAYLAND_DISPLAY may be a path.
  if (const auto slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
  const std::string path =
      runtime && runtime[0]
          ? std::string(runtime) + "/hoverkin-saver-" + name + ".lock"
          : "/tmp/hoverkin-saver-" + std::to_string(getuid()) + "-" + name + ".lock";
  // Close-on-exec matters: a program started from here would otherwise inherit the descriptor and
  // keep the lock held after the saver ends.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  // A lock that cannot be had at all stops nobody: the saver runs.
  if (fd < 0) return -2;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::optional<int> RunWaylandSaverIfChosen(const StartUp& run) {
  const DisplayEnvironment env = Environment();
  if (run.mode == Mode::Preview || run.mode == Mode::Embedded) {
    const std::string unavailable = XWindowModeUnavailable(env);
    if (unavailable.empty()) return std::nullopt;
    Complain(unavailable);
    return 0;
  }
  if (run.mode != Mode::Saver) return std::nullopt;

  wl_display* display = nullptr;
  // The probe runs only if the choice calls for it, so display may still be null afterwards.
  const DisplayChoice choice = ChooseDisplaySystem(env, [&display] { return Probe(display); });
  for (const std::string& message : choice.messages) Complain(message);
  if (choice.system != DisplaySystem::Wayland) {
    if (display) wl_display_disconnect(display);
    if (choice.system == DisplaySystem::None) return 1;
    return std::nullopt;
  }

  const int lock = LockSession();
  // Another saver already covers this session, which counts as success; -2 (no lock file) goes on.
  if (lock == -1) {
    wl_display_disconnect(display);
    return 0;
  }
  for (const std::string& warning : run.warnings) Complain(warning);
  int code = 0;
  try {
    // Declared before the session, so destroyed after it: a signal arriving during the session's
    // teardown stays blocked until that is done.
    const TerminationSignalFd signals;
    WaylandSession session(display, {SettingsFilePath(), run.overrides});
    code = session.Run(signals.Fd());
  } catch (const std::exception& error) {
    Complain(error.what());
    code = 1;
  }
  if (lock >= 0) close(lock);
  return code;
}

}  // namespace hoverkin
