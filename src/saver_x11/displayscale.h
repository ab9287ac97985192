// The display's integer scale for the saver's icons: 1 on an ordinary screen, 2 where the desktop
// asks for 192 dpi. Icons are drawn 32 times this many pixels wide.
#pragma once

#include <optional>
#include <string_view>

#include "scale.h"  // ScaleFromRatio

typedef struct _XDisplay Display;

namespace hoverkin {

// In this order: the environment variable HOVERKIN_SCALE, a whole number from 1 to 8 (anything
// else is reported on stderr and ignored); the Xft.dpi that the desktop set in the X resources
// (the root window's RESOURCE_MANAGER) divided by 96; else 1. The dpi is rounded to the nearest
// whole number, halves down (150 % stays 1, 175 % becomes 2), and kept within 1 to 8. A toolkit's
// scale variables (QT_SCALE_FACTOR and the like) are no source: the saver is no toolkit program.
int DisplayScale(Display* display);

// The piece read from the X resources, for tests: the value of Xft.dpi in an X resource text, if
// any and positive.
std::optional<double> XftDpi(std::string_view resources);

}  // namespace hoverkin
