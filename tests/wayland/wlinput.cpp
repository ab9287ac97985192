// The Wayland tests' hands: one virtual keyboard and one virtual pointer held for a whole test
// (a new virtual keyboard makes the compositor move the focus, and loses its first key), and a
// plain client window of one colour, a native window of the desktop. Commands on stdin, one a
// line; each is answered "ok" on stdout once the compositor has handled it:
//   key CODE          press and release a key (a Linux input event code: 1 is Escape)
//   move DX DY        move the pointer by so many logical pixels
//   to X Y W H        put the pointer at (X, Y) of a W x H layout
//   click BUTTON      press and release a button (1 left, 2 middle, 3 right)
//   down BUTTON / up BUTTON
//   window W H RRGGBB APP-ID  a toplevel window of that size and colour
//   quit
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace {

// Filled in by Global while main's first roundtrip runs, and left null for whatever the compositor
// doesn't announce. main insists on the seat and the two virtual device managers; wm_base may stay
// null.
wl_seat* seat = nullptr;
wl_compositor* compositor = nullptr;
wl_shm* shm = nullptr;
xdg_wm_base* wm_base = nullptr;
zwp_virtual_keyboard_manager_v1* keyboard_manager = nullptr;
zwlr_virtual_pointer_manager_v1* pointer_manager = nullptr;

// Milliseconds on the monotonic clock for event timestamps: 12 s and 345678901 ns give 12345. The
// cast keeps the low 32 bits, so the value wraps after about 49.7 days; only differences between
// nearby stamps mean anything.
std::uint32_t Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::uint32_t>(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

// Called once for each global the compositor announces; picks those needed by comparing interface
// names. The last argument of each bind is the protocol version the rest of the code may rely on.
void Global(void*, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t version) {
  const auto is = [&](const wl_interface& i) { return std::strcmp(interface, i.name) == 0; };
  // The first seat announced wins, so both virtual devices are created on the same one.
  if (is(wl_seat_interface) && !seat) {
    seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (is(wl_compositor_interface)) {
    // Version 4 is the first with wl_surface_damage_buffer, which Paint calls.
    compositor =
        static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
  } else if (is(wl_shm_interface)) {
    shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (is(xdg_wm_base_interface)) {
    wm_base =
        static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
  } else if (is(zwp_virtual_keyboard_manager_v1_interface)) {
    keyboard_manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
        wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
  } else if (is(zwlr_virtual_pointer_manager_v1_interface)) {
    // Binding above the announced version is a protocol error, hence the smaller of the two: 1
    // stays 1, 3 becomes 2.
    pointer_manager = static_cast<zwlr_virtual_pointer_manager_v1*>(wl_registry_bind(
        registry, name, &zwlr_virtual_pointer_manager_v1_interface, version < 2 ? version : 2));
  }
}

void GlobalRemove(void*, wl_registry*, std::uint32_t) {}

// A keymap the compositor compiles from the system's XKB data: US keys on evdev codes.
int KeymapFd(std::uint32_t& size) {
  static const char kKeymap[] =
      "xkb_keymap {\n"
      "  xkb_keycodes { include \"evdev+aliases(qwerty)\" };\n"
      "  xkb_types { include \"complete\" };\n"
      "  xkb_compat { include \"complete\" };\n"
      "  xkb_symbols { include \"pc+us+inet(evdev)\" };\n"
      "};\n";
  // sizeof counts the closing NUL, so the size sent with the keymap covers the terminator too.
  size = sizeof kKeymap;
  const int fd = memfd_create("wlinput-keymap", MFD_CLOEXEC);
  if (fd < 0 || write(fd, kKeymap, sizeof kKeymap) != static_cast<ssize_t>(sizeof kKeymap)) {
    return -1;
  }
  return fd;
}

// The client window: one colour, sized as asked, kept up while the helper runs.
struct Window {
  // A Window's address is handed to its listeners as user data, so the object must not move or die
  // while events can still arrive.
  wl_surface* surface = nullptr;
  xdg_surface* xsurface = nullptr;
  xdg_toplevel* toplevel = nullptr;
  wl_buffer* buffer = nullptr;
  int width = 0, height = 0;
  std::uint32_t colour = 0;
  // Set at the first configure, so that Paint runs once per window.
  bool configured = false;
};

// Fills a shared memory file with the colour and shows it as the surface's buffer. Called from the
// first configure, after the ack, since an xdg surface may not have a buffer attached before then.
void Paint(Window& w) {
  // Four bytes a pixel, without padding: a 200 x 100 window has a stride of 800 and takes 80000
  // bytes.
  const int stride = w.width * 4;
  const std::size_t size = static_cast<std::size_t>(stride) * w.height;
  const int fd = memfd_create("wlinput-window", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) return;
  void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (data == MAP_FAILED) return;
  auto* pixels = static_cast<std::uint32_t*>(data);
  // XRGB8888 ignores the top byte; colour 0x3366CC is stored as 0xFF3366CC.
  for (std::size_t i = 0; i < size / 4; ++i) pixels[i] = 0xFF000000u | w.colour;
  munmap(data, size);
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(size));
  w.buffer = wl_shm_pool_create_buffer(pool, 0, w.width, w.height, stride, WL_SHM_FORMAT_XRGB8888);
  // The buffer keeps the pool's memory alive in the compositor, and libwayland duplicates the
  // descriptor when it queues the request, so neither the pool nor fd is needed here any longer.
  wl_shm_pool_destroy(pool);
  close(fd);
  wl_surface_attach(w.surface, w.buffer, 0, 0);
  wl_surface_damage_buffer(w.surface, 0, 0, w.width, w.height);
  wl_surface_commit(w.surface);
}

const xdg_wm_base_listener kWmBase = {
    .ping = [](void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); }};
const xdg_surface_listener kXdgSurface = {
    .configure = [](void* data, xdg_surface* s, std::uint32_t serial) {
      auto& w = *static_cast<Window*>(data);
      // The ack must come before the commit that answers this configure, whether Paint makes that
      // commit or the branch below.
      xdg_surface_ack_configure(s, serial);
      if (!w.configured) {
        w.configured = true;
        Paint(w);
      } else {
        // Nothing to redraw: the commit only puts the ack into effect, with the buffer already
        // attached.
        wl_surface_commit(w.surface);
      }
    }};
// The compositor's suggested sizes and close requests are ignored, so the window keeps the size
// given on the command line.
const xdg_toplevel_listener kToplevel = {
    .configure = [](void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) {},
    .close = [](void*, xdg_toplevel*) {},
    .configure_bounds = [](void*, xdg_toplevel*, std::int32_t, std::int32_t) {},
    .wm_capabilities = [](void*, xdg_toplevel*, wl_array*) {}};

// Buttons 2 and 3 look swapped because Linux numbers right before middle.
std::uint32_t ButtonCode(int button) {
  switch (button) {
    case 1:
      return 0x110;  // BTN_LEFT
    case 2:
      return 0x112;  // BTN_MIDDLE
    case 3:
      return 0x111;  // BTN_RIGHT
    default:
      return 0;
  }
}

}  // namespace

int main() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::fprintf(stderr, "wlinput: no Wayland compositor\n");
    return 1;
  }
  wl_registry* registry = wl_display_get_registry(display);
  static const wl_registry_listener kRegistry = {.global = Global, .global_remove = GlobalRemove};
  wl_registry_add_listener(registry, &kRegistry, nullptr);
  // The roundtrip returns once the announcements have been delivered, so the pointers can be
  // tested right after it.
  wl_display_roundtrip(display);
  if (!seat || !keyboard_manager || !pointer_manager) {
    std::fprintf(stderr, "wlinput: the compositor offers no virtual keyboard or pointer\n");
    return 1;
  }
  zwp_virtual_keyboard_v1* keyboard =
      zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(keyboard_manager, seat);
  std::uint32_t keymap_size = 0;
  const int keymap = KeymapFd(keymap_size);
  zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, keymap, keymap_size);
  close(keymap);
  zwlr_virtual_pointer_v1* pointer =
      zwlr_virtual_pointer_manager_v1_create_virtual_pointer(pointer_manager, seat);
  if (wm_base) xdg_wm_base_add_listener(wm_base, &kWmBase, nullptr);
  wl_display_roundtrip(display);
  std::cout << "ready" << std::endl;

  // Held by pointer: the vector may reallocate as it grows, but the Window addresses given to the
  // listeners stay the same.
  std::vector<std::unique_ptr<Window>> windows;
  std::string line;
  // Input read but not yet run. A read may end mid-line: "key 1\nmo" runs the key command and
  // keeps "mo" for the next read.
  std::string pending;
  while (true) {
    wl_display_flush(display);
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wl_display_get_fd(display), POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    // Waiting on the display as well as stdin lets pings and configures be answered while no
    // command comes in.
    if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
      if (wl_display_dispatch(display) < 0) return 1;
    }
    // POLLHUP counts too, so that a closed stdin reaches read, which returns 0 and ends the loop.
    if (!(fds[0].revents & (POLLIN | POLLHUP))) continue;
    char chunk[256];
    const ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
    if (n <= 0) break;
    pending.append(chunk, static_cast<std::size_t>(n));
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
      line = pending.substr(0, end);
      pending.erase(0, end + 1);
      std::istringstream in(line);
      std::string command;
      in >> command;
      const std::uint32_t t = Now();
      if (command == "key") {
        std::uint32_t code = 0;
        in >> code;
        zwp_virtual_keyboard_v1_key(keyboard, t, code, WL_KEYBOARD_KEY_STATE_PRESSED);
        zwp_virtual_keyboard_v1_key(keyboard, t + 1, code, WL_KEYBOARD_KEY_STATE_RELEASED);
      } else if (command == "move") {
        double dx = 0, dy = 0;
        in >> dx >> dy;
        // Wayland's fixed-point numbers have 8 fraction bits: 1.5 is sent as 384.
        zwlr_virtual_pointer_v1_motion(pointer, t, wl_fixed_from_double(dx),
                                       wl_fixed_from_double(dy));
        zwlr_virtual_pointer_v1_frame(pointer);
      } else if (command == "to") {
        std::uint32_t x = 0, y = 0, w = 1, h = 1;
        in >> x >> y >> w >> h;
        zwlr_virtual_pointer_v1_motion_absolute(pointer, t, x, y, w, h);
        zwlr_virtual_pointer_v1_frame(pointer);
      } else if (command == "click" || command == "down" || command == "up") {
        int button = 0;
        in >> button;
        const std::uint32_t code = ButtonCode(button);
        // "click" passes both tests, "down" only this one and "up" only the next. Each change gets
        // its own frame, so press and release arrive as separate events.
        if (command != "up") {
          zwlr_virtual_pointer_v1_button(pointer, t, code, WL_POINTER_BUTTON_STATE_PRESSED);
          zwlr_virtual_pointer_v1_frame(pointer);
        }
        if (command != "down") {
          zwlr_virtual_pointer_v1_button(pointer, t + 1, code, WL_POINTER_BUTTON_STATE_RELEASED);
          zwlr_virtual_pointer_v1_frame(pointer);
        }
      } else if (command == "window" && wm_base) {
        auto& window = *windows.emplace_back(std::make_unique<Window>());
        std::string colour, app_id;
        in >> window.width >> window.height >> colour >> app_id;
        window.colour = static_cast<std::uint32_t>(std::stoul(colour, nullptr, 16));
        window.surface = wl_compositor_create_surface(compositor);
        window.xsurface = xdg_wm_base_get_xdg_surface(wm_base, window.surface);
        // Listeners go on before the first commit, so the configure it brings finds them in place.
        xdg_surface_add_listener(window.xsurface, &kXdgSurface, &window);
        window.toplevel = xdg_surface_get_toplevel(window.xsurface);
        xdg_toplevel_add_listener(window.toplevel, &kToplevel, &window);
        xdg_toplevel_set_app_id(window.toplevel, app_id.c_str());
        // A commit without a buffer asks for the first configure; the callback then paints.
        wl_surface_commit(window.surface);
        // Lets the configure be dispatched and Paint queue its requests; the roundtrip after the
        // branches then waits for those to be handled.
        wl_display_roundtrip(display);
      } else if (command == "quit") {
        return 0;
      } else if (!command.empty()) {
        // Also reached by "window" when there is no wm_base. The continue skips the "ok", so each
        // line gets one answer; an empty line gets "ok".
        std::cout << "error: " << line << std::endl;
        continue;
      }
      // The compositor handles requests in order, so its reply means those of this command have
      // been processed.
      if (wl_display_roundtrip(display) < 0) return 1;
      std::cout << "ok" << std::endl;
    }
  }
  return 0;
}
