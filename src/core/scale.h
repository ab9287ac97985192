// The display's whole-number scale for the saver's icons, the parts every platform shares: the
// scale a user forces, and a ratio (dpi / 96, or a device pixel ratio) as a scale.
#pragma once

#include <optional>

namespace hoverkin {

// HOVERKIN_SCALE from the environment, a whole number from 1 to kMaxDisplayScale; anything else is
// reported on stderr and ignored (nothing).
std::optional<int> ForcedDisplayScale();

// The nearest whole number, halves down (150 % stays 1, 175 % becomes 2), within 1 to
// kMaxDisplayScale; 1 for a ratio that is no positive number.
int ScaleFromRatio(double ratio);

}  // namespace hoverkin
