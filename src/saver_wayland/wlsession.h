// The full-screen saver on a Wayland compositor with the layer shell: one overlay surface and one
// saver form per output, all on one poll() loop over the compositor's connection, a signal fd
// and the nearest frame deadline. The forms decide everything; this only forwards the
// compositor's events and the forms' pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cmdline.h"

struct wl_compositor;
struct wl_display;
struct wl_keyboard;
struct wl_output;
struct wl_pointer;
struct wl_registry;
struct wl_seat;
struct wl_shm;
struct wl_surface;
struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;
struct zwlr_screencopy_manager_v1;

namespace hoverkin {

class OutputSaver;
class ShmBuffer;

// One wl_output as the compositor describes it.
struct WaylandOutput {
  std::uint32_t global = 0;  // its registry name
  wl_output* output = nullptr;
  std::string name;  // "HEADLESS-1", for messages
  int scale = 1;
  int mode_width = 0, mode_height = 0;  // its pixels
  bool described = false;               // the first "done" came
  bool gone = false;                    // removed: its saver goes at the loop's next turn
  std::unique_ptr<OutputSaver> saver;
};

class WaylandSession {
 public:
  struct Options {
    std::string settings_path;
    std::vector<SettingOverride> overrides;
  };

  // Over an open connection whose compositor offers the layer shell (the session disconnects it).
  WaylandSession(wl_display* display, Options options);
  ~WaylandSession();
  WaylandSession(const WaylandSession&) = delete;
  WaylandSession& operator=(const WaylandSession&) = delete;

  // The run, until a stop, a signal (signal_fd: a signalfd for the ending signals) or the
  // compositor's end. The exit code.
  int Run(int signal_fd);

  // For the outputs' savers.
  wl_display* Display() const { return display_; }
  wl_compositor* Compositor() const { return compositor_; }
  wl_shm* Shm() const { return shm_; }
  zwlr_layer_shell_v1* LayerShell() const { return layer_shell_; }
  zwlr_screencopy_manager_v1* Screencopy() const { return screencopy_; }
  const Options& RunOptions() const { return options_; }
  std::optional<int> ForcedScale() const { return forced_scale_; }
  // Any form's stop ends every output's run.
  void CloseAll();
  bool Closing() const { return closing_; }
  // The pointer over the saver's surfaces.
  void SetCursorHidden(bool hidden);
  // The loading notice, shared by the forms loading at the same time: up on the first show, gone
  // once every saver showing meanwhile is up.
  void ShowNotice();
  void ReleaseNotice();
  // Dispatches until the compositor has answered everything sent; false once it is gone.
  bool Roundtrip();
  // An error raised by a form's handler: told on stderr, the run goes on.
  static void HandlerError(const std::exception& error);

 private:
  friend struct SessionListeners;

  void Global(std::uint32_t name, const char* interface, std::uint32_t version);
  void GlobalRemoved(std::uint32_t name);
  void OutputDescribed(WaylandOutput& output);
  void SeatCapabilities(std::uint32_t caps);
  OutputSaver* SaverOf(wl_surface* surface) const;
  // One turn of the loop's bookkeeping: savers of outputs gone go, ready ones show, the notice
  // goes when it may. The poll timeout in milliseconds (-1: none); `speed_waits` is set when
  // every output is waiting out its frame's Speed, and nothing of the compositor's is awaited.
  int Step(bool& speed_waits);
  void DropNotice();

  wl_display* display_;
  Options options_;
  std::optional<int> forced_scale_;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  zwlr_layer_shell_v1* layer_shell_ = nullptr;
  zwlr_screencopy_manager_v1* screencopy_ = nullptr;
  std::uint32_t screencopy_version_ = 0;
  wl_seat* seat_ = nullptr;
  wl_keyboard* keyboard_ = nullptr;
  wl_pointer* pointer_ = nullptr;
  std::vector<std::unique_ptr<WaylandOutput>> outputs_;
  bool started_ = false;  // the first outputs are known: later ones get savers as they come
  bool closing_ = false;
  bool lost_ = false;

  // Input state: the surfaces with the keyboard's and the pointer's focus.
  wl_surface* keyboard_focus_ = nullptr;
  wl_surface* pointer_focus_ = nullptr;
  std::uint32_t pointer_serial_ = 0;
  bool pointer_left_saver_ = false;  // the last leave was from a saver's surface
  bool cursor_hidden_ = false;

  // The notice.
  wl_surface* notice_surface_ = nullptr;
  zwlr_layer_surface_v1* notice_layer_ = nullptr;
  std::unique_ptr<ShmBuffer> notice_buffer_;
  bool notice_configured_ = false;
  bool notice_released_ = false;
};

}  // namespace hoverkin
