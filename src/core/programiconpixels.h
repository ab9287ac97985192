// The program's own icon (the resource "hoverkin"), which every window of the program shows as
// its window icon, as pixels.
#pragma once

#include "bitmap.h"

namespace hoverkin {

// The icon as a 32x32 picture of 0xAARRGGBB pixels, transparent (0) where its mask keeps the
// background; an empty bitmap when the resource does not decode.
TBitmap ProgramIconPixels();

}  // namespace hoverkin
