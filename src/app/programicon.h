// The program's own icon (the resource "hoverkin"), which every window of the program shows as
// its window icon.
#pragma once

#include <QIcon>

namespace hoverkin {

// The icon as a 32x32 picture with transparency; an empty icon when the resource does not decode.
QIcon ProgramIcon();

}  // namespace hoverkin
