/*
 * Walks the entries until one calls for black; when none does, even in an empty environment, the
 * daemon's picture stands.
 */
#include "daemonenv.h"

namespace hoverkin {

DaemonBackdrop BackdropFromEnvironment(std::span<const std::string_view> environment) {
  for (const std::string_view entry : environment) {
    if (entry.starts_with("XSECURELOCK_")) return DaemonBackdrop::Black;
    if (entry.starts_with("XSCREENSAVER_WINDOW=")) {
      const std::string_view value = entry.substr(entry.find('=') + 1);
      // A hexadecimal or empty value settles nothing: a later XSECURELOCK_ entry can still give
      // Black.
      if (!value.empty() && !value.starts_with("0x") && !value.starts_with("0X")) {
        return DaemonBackdrop::Black;
      }
    }
  }
  return DaemonBackdrop::DaemonPicture;
}

}  // namespace hoverkin
