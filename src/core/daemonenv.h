// Which screen-saver daemon started an embedded run, told from its environment, and so where the
// backdrop's picture of the desktop may come from.
#pragma once

#include <span>
#include <string_view>

namespace hoverkin {

enum class DaemonBackdrop {
  // xscreensaver: its helper paints the picture the user allows (the desktop as it was before
  // blanking, or a substitute when desktop grabbing is off) into our window.
  DaemonPicture,
  // xsecurelock, which keeps no picture of the desktop by design, or a daemon we do not know:
  // a black backdrop, so nothing the locker hides is ever shown.
  Black,
};

// `environment` holds "NAME=value" entries. xsecurelock's savers see its XSECURELOCK_* variables
// (saver_multiplex always sets XSECURELOCK_INSIDE_SAVER_MULTIPLEX) and a decimal
// XSCREENSAVER_WINDOW; xscreensaver writes that variable in hexadecimal ("0x..."), and its
// settings' preview passes the window in --window-id alone.
DaemonBackdrop BackdropFromEnvironment(std::span<const std::string_view> environment);

}  // namespace hoverkin
