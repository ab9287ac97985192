// The program's own icon (the resource "hoverkin"), which every window of the program shows as
// its window icon.
#pragma once

#include <QIcon>

#include "bitmap.h"

namespace hoverkin {

// The icon as a 32x32 picture of 0xAARRGGBB pixels, transparent (0) where its mask keeps the
// background; an empty bitmap when the resource does not decode.
TBitmap ProgramIconPixels();

// The same picture for Qt's windows; an empty icon when the resource does not decode.
QIcon ProgramIcon();

}  // namespace hoverkin
