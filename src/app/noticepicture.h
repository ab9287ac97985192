// The loading notice as one picture, for a window drawn without Qt: the raised frame of a sizing
// border around the white 209 x 91 client area, the label's text at (36, 32) of it, as the form
// TfrmLoad paints them.
#pragma once

#include "bitmap.h"

namespace hoverkin {

// 0xFFRRGGBB pixels, the frame included (TfrmLoad's kFrameWidth on each side).
TBitmap NoticePicture();

}  // namespace hoverkin
