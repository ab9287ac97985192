/*
 * Gives a whole-number scale from 1 to kMaxDisplayScale, parsed from the environment or rounded
 * from a ratio.
 */
#include "scale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "bitmap.h"

namespace hoverkin {

std::optional<int> ForcedDisplayScale() {
  const char* text = std::getenv("HOVERKIN_SCALE");
  if (text == nullptr || *text == '\0') return std::nullopt;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // strtol stops at the first character it cannot use, so "2x" leaves `end` on the "x" and is
  // refused.
  if (*end != '\0' || value < 1 || value > kMaxDisplayScale) {
    std::fprintf(stderr, "hoverkin: HOVERKIN_SCALE=%s ignored: a whole number from 1 to %d\n", text,
                 kMaxDisplayScale);
    return std::nullopt;
  }
  return static_cast<int>(value);
}

int ScaleFromRatio(double ratio) {
  // Written as a negation so that NaN, which fails every comparison, also gives 1.
  if (!(ratio > 0) || !std::isfinite(ratio)) return 1;
  // Nearest, halves down: ceil(r - 0.5).
  const double rounded = std::ceil(std::min(ratio, double{kMaxDisplayScale}) - 0.5);
  // A ratio of 0.3 rounds to 0 and is lifted to 1 here.
  return std::clamp(static_cast<int>(rounded), 1, kMaxDisplayScale);
}

}  // namespace hoverkin
