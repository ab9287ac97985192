// What the Wayland peers of bench/wayland.sh share: the globals, one output, shared memory.
#pragma once

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstring>
#include <ctime>

#include "layershell.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"

struct WlGlobals {
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  wl_output* output = nullptr;  // the first
  zwlr_layer_shell_v1* layer_shell = nullptr;
  zwlr_screencopy_manager_v1* screencopy = nullptr;
};

inline void BindGlobals(wl_display* display, WlGlobals& g) {
  // Static because libwayland keeps the listener's address, not a copy; g likewise has to outlive
  // the registry's events.
  static const wl_registry_listener kListener = {
      .global =
          [](void* data, wl_registry* r, std::uint32_t name, const char* interface,
             std::uint32_t version) {
            auto& globals = *static_cast<WlGlobals*>(data);
            const auto is = [&](const wl_interface& i) {
              return std::strcmp(interface, i.name) == 0;
            };
            // Binding above the advertised version is a protocol error, so the lower of the two is
            // taken: with most at 4, an advertised 6 binds 4 and an advertised 3 binds 3.
            const auto v = [&](std::uint32_t most) { return version < most ? version : most; };
            if (is(wl_compositor_interface)) {
              globals.compositor = static_cast<wl_compositor*>(
                  wl_registry_bind(r, name, &wl_compositor_interface, v(4)));
            } else if (is(wl_shm_interface)) {
              globals.shm = static_cast<wl_shm*>(wl_registry_bind(r, name, &wl_shm_interface, 1));
            } else if (is(wl_output_interface) && !globals.output) {
              globals.output =
                  static_cast<wl_output*>(wl_registry_bind(r, name, &wl_output_interface, 1));
            } else if (is(zwlr_layer_shell_v1_interface)) {
              globals.layer_shell = static_cast<zwlr_layer_shell_v1*>(
                  wl_registry_bind(r, name, &zwlr_layer_shell_v1_interface, v(4)));
            } else if (is(zwlr_screencopy_manager_v1_interface)) {
              // Version 3 brings buffer_done, the event on which the peers ask for their copy.
              globals.screencopy = static_cast<zwlr_screencopy_manager_v1*>(
                  wl_registry_bind(r, name, &zwlr_screencopy_manager_v1_interface, v(3)));
            }
          },
      .global_remove = [](void*, wl_registry*, std::uint32_t) {}};
  wl_registry_add_listener(wl_display_get_registry(display), &kListener, &g);
  // Returns once the server has answered the registry request, so the globals it announced are in
  // g; those it lacks stay null.
  wl_display_roundtrip(display);
}

// The stride counts bytes while pixels steps in 32-bit words, so pixel (x, y) is at y * (stride /
// 4) + x. Both pointers stay null when NewShm cannot get or map its memory.
struct WlShm {
  wl_buffer* buffer = nullptr;
  std::uint32_t* pixels = nullptr;
  int width = 0, height = 0, stride = 0;
};

inline WlShm NewShm(wl_shm* shm, int width, int height, int stride, std::uint32_t format) {
  WlShm b{nullptr, nullptr, width, height, stride};
  const std::size_t size = static_cast<std::size_t>(stride) * height;
  const int fd = memfd_create("wl-bench", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) return b;
  void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (data == MAP_FAILED) return b;
  b.pixels = static_cast<std::uint32_t*>(data);
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(size));
  b.buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, format);
  // The buffer keeps the pool's memory alive and the mapping outlives the descriptor, so both
  // handles can go while buffer and pixels stay usable.
  wl_shm_pool_destroy(pool);
  close(fd);
  return b;
}

// The seconds are 64-bit before the multiplication: 2 s and 5 ns give 2000000005. wl_watch
// compares the result with screencopy's timestamps.
inline std::int64_t MonotonicNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}
