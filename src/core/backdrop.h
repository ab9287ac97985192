// The backdrop's look: how the picture behind the icons is made from the screen BackState chose.
#pragma once

#include <cstdint>

#include "bitmap.h"

namespace hoverkin {

struct BackdropLook {
  enum class Kind {
    Copy,      // the screen as it is
    Dim,       // the screen where the pattern is white, black where it is black, in a black frame
    Negative,  // the screen's colour bits inverted
    Black,     // nothing of the screen
    White,
  };
  Kind kind = Kind::Copy;
  // Dim only: anchored at the window's (0, 0). The frame is the outermost rows and columns.
  TPattern8 pattern;
  bool ReadsScreen() const {
    return kind == Kind::Copy || kind == Kind::Dim || kind == Kind::Negative;
  }
};

// The look of a BackState (a dimmed look's pattern comes from the program's resources).
BackdropLook BackdropLookOf(std::int32_t back_state);

// Turns `frame`, holding the screen captured into it (anything for the looks that read none),
// into the look, and makes `back` (of the same size) a copy of it. `frame` is read and written
// the way of its store.
void MakeBackdrop(const BackdropLook& look, TBitmap& frame, TBitmap& back);

}  // namespace hoverkin
