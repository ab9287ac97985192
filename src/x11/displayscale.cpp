/*
 * Works out a whole-number display scale from 1 to kMaxDisplayScale. DisplayScale takes the first
 * source that answers: the HOVERKIN_SCALE variable, the Xft.dpi resource held by the X connection,
 * then the caller's device pixel ratio. The last two are rounded and clamped by ScaleFromRatio,
 * while the variable counts as typed or not at all.
 */
#include "displayscale.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bitmap.h"

namespace hoverkin {

namespace {

constexpr double kBaseDpi = 96;

std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

std::optional<int> ScaleFromEnvironment() {
  const char* text = std::getenv("HOVERKIN_SCALE");
  if (text == nullptr || *text == '\0') return std::nullopt;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // Overflow needs no check of its own: strtol then returns LONG_MIN or LONG_MAX, which the range
  // test rejects.
  if (*end != '\0' || value < 1 || value > kMaxDisplayScale) {
    std::fprintf(stderr, "hoverkin: HOVERKIN_SCALE=%s ignored: a whole number from 1 to %d\n", text,
                 kMaxDisplayScale);
    return std::nullopt;
  }
  return static_cast<int>(value);
}

}  // namespace

std::optional<double> XftDpi(std::string_view resources) {
  // One resource a line, "name:<blanks>value". The exact name only: "*dpi" or "Xft*dpi" patterns
  // are for other programs' classes as much as for Xft.
  while (!resources.empty()) {
    const auto end = resources.find('\n');
    const std::string_view line = resources.substr(0, end);
    resources = end == std::string_view::npos ? std::string_view{} : resources.substr(end + 1);
    const auto colon = line.find(':');
    if (colon == std::string_view::npos || Trim(line.substr(0, colon)) != "Xft.dpi") continue;
    // Copied because strtod needs a terminating null, which a view into the resources lacks.
    const std::string value(Trim(line.substr(colon + 1)));
    char* rest = nullptr;
    const double dpi = std::strtod(value.c_str(), &rest);
    // The first Xft.dpi line decides: a bad value ends the search, and DisplayScale falls back to
    // the ratio.
    if (rest == value.c_str() || *rest != '\0' || !(dpi > 0) || !std::isfinite(dpi)) {
      return std::nullopt;
    }
    return dpi;
  }
  return std::nullopt;
}

int ScaleFromRatio(double ratio) {
  // Written as a negation so that NaN also gives 1.
  if (!(ratio > 0) || !std::isfinite(ratio)) return 1;
  // Nearest, halves down: ceil(r - 0.5).
  const double rounded = std::ceil(std::min(ratio, double{kMaxDisplayScale}) - 0.5);
  // 144 dpi is ratio 1.5, so ceil(1.0) gives 1; ratio 0.3 rounds to 0 and is lifted to 1.
  return std::clamp(static_cast<int>(rounded), 1, kMaxDisplayScale);
}

int DisplayScale(Display* display, double device_pixel_ratio) {
  if (const auto forced = ScaleFromEnvironment()) return *forced;
  if (display != nullptr) {
    if (const char* resources = XResourceManagerString(display)) {
      if (const auto dpi = XftDpi(resources)) return ScaleFromRatio(*dpi / kBaseDpi);
    }
  }
  return ScaleFromRatio(device_pixel_ratio);
}

}  // namespace hoverkin
