// STUB: replaced by the settings work.
#include "profile.h"

namespace hoverkin {
std::optional<std::string> GetPrivateProfileString(std::string_view, std::string_view,
                                                   const std::string&, std::size_t) {
  return std::nullopt;
}
bool WritePrivateProfileString(std::string_view, std::string_view, std::string_view,
                               const std::string&) {
  return false;
}
}  // namespace hoverkin
