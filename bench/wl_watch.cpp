// Times a Wayland client's first picture from outside: starts COMMAND and copies the first output
// (screencopy, waiting for damage each time) until its pixel (X, Y) shows RRGGBB; prints the
// milliseconds from the start to the presentation of that frame, as the compositor timed it.
//   wl_watch X Y RRGGBB TIMEOUT_SECONDS COMMAND...
// COMMAND is left running; its pid is printed after the milliseconds.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "wl_common.h"

namespace {

struct Watch {
  WlGlobals g;
  WlShm buffer;
  std::uint32_t format = 0, width = 0, height = 0, stride = 0;
  bool done = false, failed = false;
  std::int64_t presented_ns = 0;
};

const zwlr_screencopy_frame_v1_listener kFrame = {
    .buffer =
        [](void* data, zwlr_screencopy_frame_v1*, std::uint32_t format, std::uint32_t w,
           std::uint32_t h, std::uint32_t stride) {
          auto& s = *static_cast<Watch*>(data);
          s.format = format, s.width = w, s.height = h, s.stride = stride;
        },
    .flags = [](void*, zwlr_screencopy_frame_v1*, std::uint32_t) {},
    .ready =
        [](void* data, zwlr_screencopy_frame_v1*, std::uint32_t hi, std::uint32_t lo,
           std::uint32_t ns) {
          auto& s = *static_cast<Watch*>(data);
          s.presented_ns =
              static_cast<std::int64_t>((std::uint64_t{hi} << 32 | lo) * 1000000000 + ns);
          s.done = true;
        },
    .failed = [](void* data,
                 zwlr_screencopy_frame_v1*) { static_cast<Watch*>(data)->failed = true; },
    .damage = [](void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t,
                 std::uint32_t) {},
    .linux_dmabuf = [](void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t,
                       std::uint32_t) {},
    .buffer_done =
        [](void* data, zwlr_screencopy_frame_v1* f) {
          auto& s = *static_cast<Watch*>(data);
          if (!s.buffer.buffer) {
            s.buffer = NewShm(s.g.shm, static_cast<int>(s.width), static_cast<int>(s.height),
                              static_cast<int>(s.stride), s.format);
          }
          zwlr_screencopy_frame_v1_copy_with_damage(f, s.buffer.buffer);
        }};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: wl_watch X Y RRGGBB TIMEOUT_SECONDS COMMAND...\n");
    return 2;
  }
  const int x = std::atoi(argv[1]), y = std::atoi(argv[2]);
  const auto colour = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 16));
  const std::int64_t deadline = MonotonicNs() + std::atoll(argv[4]) * 1000000000;
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return 1;
  Watch s;
  BindGlobals(display, s.g);
  if (!s.g.output || !s.g.screencopy) return 1;

  const std::int64_t start = MonotonicNs();
  const pid_t child = fork();
  if (child == 0) {
    // Its output is not ours: a caller reading ours would wait for the command's end.
    if (const int null = open("/dev/null", O_WRONLY); null >= 0) dup2(null, STDOUT_FILENO);
    execvp(argv[5], argv + 5);
    _exit(127);
  }
  while (MonotonicNs() < deadline) {
    s.done = s.failed = false;
    zwlr_screencopy_frame_v1* frame =
        zwlr_screencopy_manager_v1_capture_output(s.g.screencopy, 0, s.g.output);
    zwlr_screencopy_frame_v1_add_listener(frame, &kFrame, &s);
    while (!s.done && !s.failed && MonotonicNs() < deadline) {
      if (wl_display_dispatch(display) < 0) return 1;
    }
    zwlr_screencopy_frame_v1_destroy(frame);
    if (!s.done || !s.buffer.pixels) continue;
    const std::uint32_t p = s.buffer.pixels[static_cast<std::size_t>(y) * (s.stride / 4) + x];
    if ((p & 0xFFFFFFu) == colour && s.presented_ns >= start) {
      std::printf("%.1f %d\n", static_cast<double>(s.presented_ns - start) / 1e6, child);
      return 0;
    }
  }
  std::fprintf(stderr, "wl_watch: no %06x at %d,%d in time\n", colour, x, y);
  std::printf("- %d\n", child);
  return 1;
}
