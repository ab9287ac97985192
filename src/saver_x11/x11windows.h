// Small Xlib services the program needs around its windows: finding an open saver window by its
// class, naming a window's class, asking a window's geometry, and the program's own connection.
// Every call copes with windows that vanish meanwhile: X errors are caught, never fatal.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

typedef struct _XDisplay Display;

namespace hoverkin {

using XWindowId = std::uint32_t;

// The window class under which the saver window is registered; the single-instance test looks for
// it.
inline constexpr std::string_view kSaverWindowClass = "TDesktopWindow";

// A connection of our own to the X server named by $DISPLAY; closes on destruction.
struct DisplayCloser {
  void operator()(Display* display) const;
};
using DisplayConnection = std::unique_ptr<Display, DisplayCloser>;
DisplayConnection OpenDisplay();
// The display OpenDisplay connects to, as text (":0"), for messages.
std::string DisplayName();

// True when a top-level window whose WM_CLASS class part equals `class_name` exists: a child of
// the root window, or, under a reparenting window manager, a managed client (one carrying WM_STATE)
// one level below. Mapped or not. A window inside another application's window (a preview) is
// not top-level and does not count.
bool TopLevelWindowOfClassExists(Display* display, std::string_view class_name);

// Sets WM_CLASS to `instance` and `class_name` of a window of ours. Call before the window is
// mapped; an error (the window gone with its host) comes as any request's on the connection.
void SetWindowClass(Display* display, XWindowId window, std::string_view instance,
                    std::string_view class_name);

struct WindowGeometry {
  int x = 0, y = 0;  // the inside's top-left corner in root (screen) coordinates
  int width = 0, height = 0;
};

// The window's inside size and screen position; nothing when `window` names no window.
std::optional<WindowGeometry> QueryWindowGeometry(Display* display, XWindowId window);

// The whole default screen: every monitor on it, and any part of it that no monitor shows.
WindowGeometry XScreenGeometry(Display* display);

// The primary monitor of the default screen (else its first monitor, else the whole screen).
WindowGeometry PrimaryMonitorGeometry(Display* display);

// Whether a compositing manager runs on the default screen: the owner of its _NET_WM_CM_Sn
// selection, as such managers announce themselves.
bool CompositingManagerRuns(Display* display);

// Maps `window` (ShowWindow SW_SHOW); does nothing when it names no window.
void MapWindow(Display* display, XWindowId window);

}  // namespace hoverkin
