// The program's own icon (the resource "hoverkin"), which every window of the program shows as
// its window icon.
#pragma once

#include <QIcon>

#include "programiconpixels.h"

namespace hoverkin {

// ProgramIconPixels for Qt's windows; an empty icon when the resource does not decode.
QIcon ProgramIcon();

}  // namespace hoverkin
