#include "wlsession.h"

#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "complain.h"
#include "layershell.h"
#include "noticepicture.h"
#include "outputsaver.h"
#include "scale.h"
#include "terminationsignals.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include "wlshm.h"

namespace hoverkin {

namespace {

using Clock = std::chrono::steady_clock;

// How long the screen copies may take before the backdrops go black without them.
constexpr auto kCaptureTimeout = std::chrono::seconds(3);

// The Linux input event codes of the buttons (linux/input-event-codes.h), as the saver numbers
// them.
int ButtonNumber(std::uint32_t code) {
  switch (code) {
    case 0x110:
      return 1;  // BTN_LEFT
    case 0x112:
      return 2;  // BTN_MIDDLE
    case 0x111:
      return 3;  // BTN_RIGHT
    default:
      return 0;
  }
}

WaylandOutput& OutputOf(void* data) {
  return *static_cast<WaylandOutput*>(data);
}

}  // namespace

struct SessionListeners {
  static WaylandSession& S(void* data) { return *static_cast<WaylandSession*>(data); }

  static constexpr wl_registry_listener kRegistry = {
      .global = [](void* data, wl_registry*, std::uint32_t name, const char* interface,
                   std::uint32_t version) { S(data).Global(name, interface, version); },
      .global_remove = [](void* data, wl_registry*,
                          std::uint32_t name) { S(data).GlobalRemoved(name); }};

  static constexpr wl_output_listener kOutput = {
      .geometry = [](void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                     std::int32_t, const char*, const char*, std::int32_t) {},
      .mode =
          [](void* data, wl_output*, std::uint32_t flags, std::int32_t w, std::int32_t h,
             std::int32_t) {
            if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
            OutputOf(data).mode_width = w;
            OutputOf(data).mode_height = h;
          },
      .done = [](void* data, wl_output*) { OutputOf(data).described = true; },
      .scale = [](void* data, wl_output*,
                  std::int32_t factor) { OutputOf(data).scale = std::max(factor, 1); },
      .name = [](void* data, wl_output*, const char* name) { OutputOf(data).name = name; },
      .description = [](void*, wl_output*, const char*) {}};

  static constexpr wl_seat_listener kSeat = {
      .capabilities = [](void* data, wl_seat*,
                         std::uint32_t caps) { S(data).SeatCapabilities(caps); },
      .name = [](void*, wl_seat*, const char*) {}};

  // Keys are events, whatever they mean: any press counts.
  static constexpr wl_keyboard_listener kKeyboard = {
      .keymap = [](void*, wl_keyboard*, std::uint32_t, std::int32_t fd,
                   std::uint32_t) { close(fd); },
      .enter = [](void* data, wl_keyboard*, std::uint32_t, wl_surface* surface,
                  wl_array*) { S(data).keyboard_focus_ = surface; },
      .leave =
          [](void* data, wl_keyboard*, std::uint32_t, wl_surface* surface) {
            if (S(data).keyboard_focus_ == surface) S(data).keyboard_focus_ = nullptr;
          },
      .key =
          [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
             std::uint32_t state) {
            if (state != WL_KEYBOARD_KEY_STATE_PRESSED) return;
            if (OutputSaver* saver = S(data).SaverOf(S(data).keyboard_focus_)) {
              if (FrameDriver* driver = saver->Driver()) driver->KeyPressed();
            }
          },
      .modifiers = [](void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
                      std::uint32_t, std::uint32_t) {},
      .repeat_info = [](void*, wl_keyboard*, std::int32_t, std::int32_t) {}};

  static constexpr wl_pointer_listener kPointer = {
      .enter =
          [](void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface, wl_fixed_t,
             wl_fixed_t) {
            WaylandSession& s = S(data);
            s.pointer_focus_ = surface;
            s.pointer_serial_ = serial;
            OutputSaver* saver = s.SaverOf(surface);
            if (s.cursor_hidden_ && saver) wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
            // From one output's saver onto another's: the pointer moved, though the compositor
            // tells no motion (a surface that comes up under a resting pointer is entered too).
            const bool crossed = s.pointer_left_saver_;
            s.pointer_left_saver_ = false;
            if (crossed && saver && saver->Driver()) saver->Driver()->PointerMoved();
          },
      .leave =
          [](void* data, wl_pointer*, std::uint32_t, wl_surface* surface) {
            S(data).pointer_left_saver_ = S(data).SaverOf(surface) != nullptr;
            if (S(data).pointer_focus_ == surface) S(data).pointer_focus_ = nullptr;
          },
      .motion =
          [](void* data, wl_pointer*, std::uint32_t, wl_fixed_t, wl_fixed_t) {
            if (OutputSaver* saver = S(data).SaverOf(S(data).pointer_focus_)) {
              if (FrameDriver* driver = saver->Driver()) driver->PointerMoved();
            }
          },
      .button =
          [](void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t code,
             std::uint32_t state) {
            OutputSaver* saver = S(data).SaverOf(S(data).pointer_focus_);
            FrameDriver* driver = saver ? saver->Driver() : nullptr;
            if (!driver) return;
            if (state == WL_POINTER_BUTTON_STATE_PRESSED) {
              driver->ButtonPressed(ButtonNumber(code));
            } else {
              // The compositor keeps the pointer's focus on the surface pressed until the
              // release: a release away from it arrives after a leave, with no focus.
              driver->ButtonReleased(ButtonNumber(code), true);
            }
          },
      .axis = [](void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {},
      .frame = [](void*, wl_pointer*) {},
      .axis_source = [](void*, wl_pointer*, std::uint32_t) {},
      .axis_stop = [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {},
      .axis_discrete = [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
      .axis_value120 = [](void*, wl_pointer*, std::uint32_t, std::int32_t) {}};

  static constexpr zwlr_layer_surface_v1_listener kNotice = {
      .configure =
          [](void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t,
             std::uint32_t) {
            zwlr_layer_surface_v1_ack_configure(layer, serial);
            S(data).notice_configured_ = true;
          },
      .closed = [](void*, zwlr_layer_surface_v1*) {}};
};

WaylandSession::WaylandSession(wl_display* display, Options options)
    : display_(display), options_(std::move(options)), forced_scale_(ForcedDisplayScale()) {
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &SessionListeners::kRegistry, this);
}

WaylandSession::~WaylandSession() {
  for (auto& output : outputs_) {
    output->saver.reset();
    if (output->output) wl_output_destroy(output->output);
  }
  outputs_.clear();
  DropNotice();
  if (keyboard_) wl_keyboard_destroy(keyboard_);
  if (pointer_) wl_pointer_destroy(pointer_);
  if (seat_) wl_seat_destroy(seat_);
  if (screencopy_) zwlr_screencopy_manager_v1_destroy(screencopy_);
  if (layer_shell_) zwlr_layer_shell_v1_destroy(layer_shell_);
  if (shm_) wl_shm_destroy(shm_);
  if (compositor_) wl_compositor_destroy(compositor_);
  if (registry_) wl_registry_destroy(registry_);
  if (!lost_) wl_display_flush(display_);
  wl_display_disconnect(display_);
}

void WaylandSession::Global(std::uint32_t name, const char* interface, std::uint32_t version) {
  const auto bind = [&](const wl_interface* which, std::uint32_t most) {
    return wl_registry_bind(registry_, name, which, std::min(version, most));
  };
  const std::string_view is = interface;
  if (is == wl_compositor_interface.name) {
    compositor_ = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4));
  } else if (is == wl_shm_interface.name) {
    shm_ = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
  } else if (is == zwlr_layer_shell_v1_interface.name) {
    layer_shell_ = static_cast<zwlr_layer_shell_v1*>(bind(&zwlr_layer_shell_v1_interface, 4));
  } else if (is == zwlr_screencopy_manager_v1_interface.name) {
    screencopy_ =
        static_cast<zwlr_screencopy_manager_v1*>(bind(&zwlr_screencopy_manager_v1_interface, 3));
  } else if (is == wl_seat_interface.name && !seat_) {
    seat_ = static_cast<wl_seat*>(bind(&wl_seat_interface, 5));
    wl_seat_add_listener(seat_, &SessionListeners::kSeat, this);
  } else if (is == wl_output_interface.name) {
    auto output = std::make_unique<WaylandOutput>();
    output->global = name;
    output->name = "#" + std::to_string(name);
    output->output = static_cast<wl_output*>(bind(&wl_output_interface, 4));
    wl_output_add_listener(output->output, &SessionListeners::kOutput, output.get());
    outputs_.push_back(std::move(output));
  }
}

void WaylandSession::GlobalRemoved(std::uint32_t name) {
  // The saver goes at the loop's next turn, never inside a dispatch that may be its own.
  for (auto& output : outputs_) {
    if (output->global == name) output->gone = true;
  }
}

void WaylandSession::SeatCapabilities(std::uint32_t caps) {
  const bool keyboard = (caps & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  const bool pointer = (caps & WL_SEAT_CAPABILITY_POINTER) != 0;
  if (keyboard && !keyboard_) {
    keyboard_ = wl_seat_get_keyboard(seat_);
    wl_keyboard_add_listener(keyboard_, &SessionListeners::kKeyboard, this);
  } else if (!keyboard && keyboard_) {
    wl_keyboard_destroy(keyboard_);
    keyboard_ = nullptr;
    keyboard_focus_ = nullptr;
  }
  if (pointer && !pointer_) {
    pointer_ = wl_seat_get_pointer(seat_);
    wl_pointer_add_listener(pointer_, &SessionListeners::kPointer, this);
  } else if (!pointer && pointer_) {
    wl_pointer_destroy(pointer_);
    pointer_ = nullptr;
    pointer_focus_ = nullptr;
  }
}

OutputSaver* WaylandSession::SaverOf(wl_surface* surface) const {
  if (!surface) return nullptr;
  for (const auto& output : outputs_) {
    if (output->saver && output->saver->Surface() == surface) return output->saver.get();
  }
  return nullptr;
}

void WaylandSession::CloseAll() {
  closing_ = true;
  for (auto& output : outputs_) {
    if (output->saver && output->saver->Driver()) output->saver->Driver()->Close();
  }
}

void WaylandSession::SetCursorHidden(bool hidden) {
  cursor_hidden_ = hidden;
  if (hidden && pointer_ && SaverOf(pointer_focus_)) {
    wl_pointer_set_cursor(pointer_, pointer_serial_, nullptr, 0, 0);
  }
}

void WaylandSession::HandlerError(const std::exception& error) {
  Complain(error.what());
}

bool WaylandSession::Roundtrip() {
  if (lost_) return false;
  if (wl_display_roundtrip(display_) < 0) lost_ = true;
  return !lost_;
}

void WaylandSession::ShowNotice() {
  notice_released_ = false;
  if (notice_surface_) return;
  const TBitmap picture = NoticePicture();
  notice_buffer_ =
      ShmBuffer::Create(shm_, picture.Width(), picture.Height(), WL_SHM_FORMAT_XRGB8888);
  if (!notice_buffer_) return;
  for (int y = 0; y < picture.Height(); ++y) {
    std::copy_n(picture.Row(y), picture.Width(), notice_buffer_->Row(y));
  }
  // On the output the compositor chooses for a surface that names none: the focused one.
  notice_surface_ = wl_compositor_create_surface(compositor_);
  notice_layer_ = zwlr_layer_shell_v1_get_layer_surface(
      layer_shell_, notice_surface_, nullptr, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "hoverkin-notice");
  zwlr_layer_surface_v1_add_listener(notice_layer_, &SessionListeners::kNotice, this);
  zwlr_layer_surface_v1_set_size(notice_layer_, static_cast<std::uint32_t>(picture.Width()),
                                 static_cast<std::uint32_t>(picture.Height()));
  wl_surface_commit(notice_surface_);
  notice_configured_ = false;
  for (int tries = 0; tries < 3 && !notice_configured_; ++tries) {
    if (!Roundtrip()) return;
  }
  wl_surface_attach(notice_surface_, notice_buffer_->Buffer(), 0, 0);
  wl_surface_damage_buffer(notice_surface_, 0, 0, picture.Width(), picture.Height());
  wl_surface_commit(notice_surface_);
  // Up before the icons start loading.
  Roundtrip();
}

void WaylandSession::ReleaseNotice() {
  notice_released_ = true;
}

void WaylandSession::DropNotice() {
  if (notice_layer_) zwlr_layer_surface_v1_destroy(notice_layer_);
  if (notice_surface_) wl_surface_destroy(notice_surface_);
  notice_layer_ = nullptr;
  notice_surface_ = nullptr;
  notice_buffer_.reset();
  notice_released_ = false;
}

int WaylandSession::Step(bool& speed_waits) {
  speed_waits = false;
  // Savers of outputs gone or closed go.
  for (auto it = outputs_.begin(); it != outputs_.end();) {
    WaylandOutput& output = **it;
    if (output.saver && output.saver->Closed()) output.saver.reset();
    if (output.gone) {
      if (pointer_focus_ && output.saver && output.saver->Surface() == pointer_focus_) {
        pointer_focus_ = nullptr;
      }
      if (keyboard_focus_ && output.saver && output.saver->Surface() == keyboard_focus_) {
        keyboard_focus_ = nullptr;
      }
      output.saver.reset();
      wl_output_destroy(output.output);
      it = outputs_.erase(it);
    } else {
      ++it;
    }
  }
  // New outputs get their savers (the first ones all at once, as the run starts).
  for (auto& output : outputs_) {
    if (output->described && !output->saver && !output->gone) {
      output->saver = std::make_unique<OutputSaver>(*this, *output);
    }
  }
  // What the first pictures need, made while the compositor copies the outputs: the requests
  // for the copies go out first.
  wl_display_flush(display_);
  for (auto& output : outputs_) {
    if (output->saver) output->saver->Prepare();
  }
  // A form shows only while no screen copy is under way, so that no copy holds the notice.
  const bool capturing = std::any_of(outputs_.begin(), outputs_.end(), [](const auto& output) {
    return output->saver && output->saver->Capturing();
  });
  // By index: a show dispatches events, and an output may come meanwhile.
  if (!capturing) {
    for (std::size_t i = 0; i < outputs_.size() && !closing_; ++i) {
      OutputSaver* saver = outputs_[i]->saver.get();
      if (saver && saver->ReadyToShow()) {
        // Its icons may take long to load: the ending signals end the program at once meanwhile,
        // as nothing of it needs undoing (the compositor takes its surfaces away).
        const EndAtOnceOnSignal end_at_once;
        saver->Show();
      }
    }
    if (notice_released_) DropNotice();
  }
  // The frames.
  int timeout = -1;
  bool all_wait = !capturing;
  for (std::size_t i = 0; i < outputs_.size() && !closing_; ++i) {
    OutputSaver* saver = outputs_[i]->saver.get();
    if (!saver) continue;
    const int next = saver->Turn();
    // -1: it waits for the compositor (a frame asked for, or no form yet); 0: a turn at once.
    all_wait = all_wait && next > 0;
    if (next >= 0 && (timeout < 0 || next < timeout)) timeout = next;
  }
  speed_waits = all_wait && timeout > 0;
  return timeout;
}

int WaylandSession::Run(int signal_fd) {
  // The globals, then what the outputs and the seat say of themselves.
  if (!Roundtrip() || !Roundtrip()) return 0;
  if (!compositor_ || !shm_ || !layer_shell_) {
    Complain("the Wayland compositor lacks a compositor, shm or layer shell");
    return 1;
  }
  if (!screencopy_) {
    Complain(
        "the Wayland compositor offers no screen copy (zwlr_screencopy_manager_v1): the backdrop "
        "is black");
  }
  const auto capture_deadline = Clock::now() + kCaptureTimeout;
  bool gave_up = false;

  while (!closing_ && !lost_) {
    bool speed_waits = false;
    int timeout = Step(speed_waits);
    if (closing_) break;
    // Screen copies that never come: the backdrops go black rather than the saver never showing.
    if (!gave_up) {
      const bool capturing = std::any_of(outputs_.begin(), outputs_.end(), [](const auto& o) {
        return o->saver && o->saver->Capturing();
      });
      if (capturing) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(capture_deadline - Clock::now())
                .count();
        if (left <= 0) {
          gave_up = true;
          for (auto& output : outputs_) {
            if (output->saver) output->saver->GiveUpCapture();
          }
          continue;
        }
        if (timeout < 0 || left < timeout) timeout = static_cast<int>(left);
      }
    }

    while (wl_display_prepare_read(display_) != 0) {
      if (wl_display_dispatch_pending(display_) < 0) {
        lost_ = true;
        break;
      }
    }
    if (lost_) break;
    // A short frame wait sleeps through the compositor's messages (its end, an error, is still
    // seen); the signals are always heard.
    const bool unwatched = speed_waits && timeout <= kUnwatchedWaitMs;
    pollfd fds[2] = {{wl_display_get_fd(display_), static_cast<short>(unwatched ? 0 : POLLIN), 0},
                     {signal_fd, POLLIN, 0}};
    if (wl_display_flush(display_) < 0) {
      if (errno == EAGAIN) {
        fds[0].events |= POLLOUT;
      } else {
        wl_display_cancel_read(display_);
        lost_ = true;
        break;
      }
    }
    const int ready = poll(fds, signal_fd >= 0 ? 2 : 1, timeout);
    if (ready < 0 && errno != EINTR) {
      wl_display_cancel_read(display_);
      break;
    }
    // An unwatched wait's end reads what came meanwhile (the frame's answer, usually) at once,
    // rather than after a poll that would only say it is there; the read never blocks.
    const bool read_now =
        ready > 0 ? (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0 : ready == 0 && unwatched;
    if (read_now) {
      if (wl_display_read_events(display_) < 0) lost_ = true;
    } else {
      wl_display_cancel_read(display_);
    }
    if (!lost_ && wl_display_dispatch_pending(display_) < 0) lost_ = true;
    if (ready > 0 && signal_fd >= 0 && (fds[1].revents & POLLIN)) {
      signalfd_siginfo info{};
      if (read(signal_fd, &info, sizeof info) > 0) CloseAll();
    }
  }
  if (lost_) {
    // The compositor went (its end, or a protocol error of ours, which it reports).
    if (const int error = wl_display_get_error(display_);
        error != 0 && error != EPIPE && error != ECONNRESET) {
      Complain(std::string("the Wayland connection failed: ") + std::strerror(error));
    }
  }
  return 0;
}

}  // namespace hoverkin
