/*
 * Takes the scale from the first source that yields one: the forced value, then the dpi parsed out
 * of the resource text, then 1.
 */
#include "displayscale.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "bitmap.h"
#include "scale.h"

namespace hoverkin {

namespace {

constexpr double kBaseDpi = 96;

std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

}  // namespace

std::optional<double> XftDpi(std::string_view resources) {
  // One resource a line, "name:<blanks>value". The exact name only: "*dpi" or "Xft*dpi" patterns
  // are for other programs' classes as much as for Xft.
  while (!resources.empty()) {
    const auto end = resources.find('\n');
    const std::string_view line = resources.substr(0, end);
    // A last line without a newline leaves nothing to read; npos + 1 would wrap to 0 and repeat
    // the same text forever.
    resources = end == std::string_view::npos ? std::string_view{} : resources.substr(end + 1);
    const auto colon = line.find(':');
    if (colon == std::string_view::npos || Trim(line.substr(0, colon)) != "Xft.dpi") continue;
    // strtod needs a terminated string, which a view into the text is not.
    const std::string value(Trim(line.substr(colon + 1)));
    char* rest = nullptr;
    const double dpi = std::strtod(value.c_str(), &rest);
    // The whole value must be a number: "96x" and an empty value fail, and !(dpi > 0) also rejects
    // NaN. The first Xft.dpi line decides, even when its value is bad.
    if (rest == value.c_str() || *rest != '\0' || !(dpi > 0) || !std::isfinite(dpi)) {
      return std::nullopt;
    }
    return dpi;
  }
  return std::nullopt;
}

int DisplayScale(Display* display) {
  if (const auto forced = ForcedDisplayScale()) return *forced;
  if (display != nullptr) {
    if (const char* resources = XResourceManagerString(display)) {
      if (const auto dpi = XftDpi(resources)) return ScaleFromRatio(*dpi / kBaseDpi);
    }
  }
  return 1;
}

}  // namespace hoverkin
