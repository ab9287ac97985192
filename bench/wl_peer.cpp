// The bare Wayland client bench/wayland.sh measures the saver's first picture against: the first
// output's pixels copied with screencopy, made into their negative and shown on an overlay layer
// surface over the whole output, then nothing more until it is killed.
#include <csignal>
#include <cstdio>

#include "wl_common.h"

namespace {

// The state the listeners write through their data pointer while main dispatches and polls the
// flags. The format and sizes come from the buffer event and are used by buffer_done.
struct Peer {
  WlGlobals g;
  WlShm copy;
  std::uint32_t format = 0, width = 0, height = 0, stride = 0;
  bool copied = false, failed = false;
  std::uint32_t surface_width = 0, surface_height = 0, serial = 0;
  bool configured = false;
};

}  // namespace

int main() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return 1;
  static Peer p;
  BindGlobals(display, p.g);
  if (!p.g.output || !p.g.layer_shell || !p.g.screencopy) return 1;

  // Both at once, as the saver does: the surface (unmapped) and the copy.
  wl_surface* surface = wl_compositor_create_surface(p.g.compositor);
  zwlr_layer_surface_v1* layer = zwlr_layer_shell_v1_get_layer_surface(
      p.g.layer_shell, surface, p.g.output, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "wl-peer");
  static const zwlr_layer_surface_v1_listener kLayer = {
      .configure =
          [](void* data, zwlr_layer_surface_v1* l, std::uint32_t serial, std::uint32_t w,
             std::uint32_t h) {
            auto& self = *static_cast<Peer*>(data);
            // The acknowledgement has to precede the commit that first shows a buffer, which is
            // why main waits for configured.
            zwlr_layer_surface_v1_ack_configure(l, serial);
            self.surface_width = w, self.surface_height = h, self.configured = true;
          },
      .closed = [](void*, zwlr_layer_surface_v1*) {}};
  zwlr_layer_surface_v1_add_listener(layer, &kLayer, &p);
  // All four edge bits, 1 + 2 + 4 + 8. No size is set, and the protocol allows that only for a
  // surface anchored to opposite edges; the compositor then picks the size.
  zwlr_layer_surface_v1_set_anchor(layer, 15);
  // With -1 the surface is not moved aside for panels that reserve space, so it covers them too.
  zwlr_layer_surface_v1_set_exclusive_zone(layer, -1);
  // This commit without a buffer is what makes the compositor send the first configure.
  wl_surface_commit(surface);

  // The 0 leaves the pointer out of the copied picture.
  zwlr_screencopy_frame_v1* frame =
      zwlr_screencopy_manager_v1_capture_output(p.g.screencopy, 0, p.g.output);
  static const zwlr_screencopy_frame_v1_listener kFrame = {
      .buffer =
          [](void* data, zwlr_screencopy_frame_v1*, std::uint32_t format, std::uint32_t w,
             std::uint32_t h, std::uint32_t stride) {
            auto& self = *static_cast<Peer*>(data);
            self.format = format, self.width = w, self.height = h, self.stride = stride;
          },
      .flags = [](void*, zwlr_screencopy_frame_v1*, std::uint32_t) {},
      .ready = [](void* data, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t,
                  std::uint32_t) { static_cast<Peer*>(data)->copied = true; },
      .failed = [](void* data,
                   zwlr_screencopy_frame_v1*) { static_cast<Peer*>(data)->failed = true; },
      .damage = [](void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t,
                   std::uint32_t) {},
      .linux_dmabuf = [](void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t,
                         std::uint32_t) {},
      .buffer_done =
          [](void* data, zwlr_screencopy_frame_v1* f) {
            auto& self = *static_cast<Peer*>(data);
            // The buffer must match the announced format, size and stride, or the copy request is
            // a protocol error.
            self.copy =
                NewShm(self.g.shm, static_cast<int>(self.width), static_cast<int>(self.height),
                       static_cast<int>(self.stride), self.format);
            zwlr_screencopy_frame_v1_copy(f, self.copy.buffer);
          }};
  zwlr_screencopy_frame_v1_add_listener(frame, &kFrame, &p);
  // The copy and the configure may finish in either order, so both are awaited; a failed copy ends
  // the wait at once.
  while (!(p.copied && p.configured) && !p.failed) {
    if (wl_display_dispatch(display) < 0) return 1;
  }
  if (p.failed) return 1;
  // Counts whole rows with their padding: a stride of 7680 and a height of 1080 give 1920 * 1080 =
  // 2073600 words.
  for (std::size_t i = 0; i < std::size_t{p.stride} / 4 * p.height; ++i) {
    // Inverting also flips the top byte, so it is forced back to full to keep the picture opaque:
    // 0xFF102030 becomes 0xFFEFDFCF.
    p.copy.pixels[i] = 0xFF000000u | ~p.copy.pixels[i];
  }
  // The output's scale is 1 here: the copy is the buffer.
  wl_surface_attach(surface, p.copy.buffer, 0, 0);
  wl_surface_damage_buffer(surface, 0, 0, static_cast<std::int32_t>(p.width),
                           static_cast<std::int32_t>(p.height));
  // The attached buffer and its damage take effect together here.
  wl_surface_commit(surface);
  // Dispatching also flushes the commit to the compositor, and keeps answering later configure
  // events until the connection fails.
  while (wl_display_dispatch(display) >= 0) {
  }
  return 0;
}
